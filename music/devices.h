// The player's sound devices: which are fitted, which one plays when another is asked
// for, and how many output levels each has. Pure apart from ProbeSoundDevices.
#pragma once
#include <cstdint>

constexpr int kDeviceCount = 16;               // indices 0..15
constexpr uint16_t kDeviceNamedNoSound = 15;   // always there; plays as the speaker

struct FittedDevices {
    bool present[kDeviceCount] = {};
};

// Asks the PC what is fitted: the speaker, the printer ports the BIOS lists, the
// Sound Blaster's DSP, the loop-back test. Prints nothing, touches no interrupt state.
FittedDevices ProbeSoundDevices();

// Before any probe only the speaker (and 15) are known.
FittedDevices SpeakerOnly();

// The device that plays when `asked` is: the first present index from `asked` on,
// 15 wrapping to 0; 15 itself and anything above it play as the speaker.
uint16_t DeviceToUse(uint16_t asked, const FittedDevices& fitted);

// Distinct sample values the device can put out at `rate`: the speaker's pulse width
// allows 1193182 / rate steps, every other device has 8 bits.
int OutputLevels(uint16_t device, uint32_t rate);
