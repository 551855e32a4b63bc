// The player's sound devices: which are fitted, which one plays when another is asked
// for, and how many output levels each has. Pure apart from ProbeSoundDevices.
#pragma once
#include <cstdint>

// Device numbering: 0 speaker, 1..3 D/A on LPT1..3, 4/5 stereo D/A, 7 Sound Blaster,
// 10 stereo-on-1, 11..13 Disney Sound Source on LPT1..3, 15 plays as 0; 6, 8, 9, 14 never.
constexpr uint16_t NoSound = 255;
constexpr uint16_t kDeviceSpeaker = 0;
constexpr uint16_t kDeviceDacLpt1 = 1;
constexpr uint16_t kDeviceSoundBlaster = 7;
constexpr uint16_t kDeviceDisneyLpt1 = 11;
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
