// The module player: the four operations the intro calls, over the mixer (mixer.h).
// DetectSoundDevices once before the menu; SetChannelVolumes after it; StartMusic after
// the fade-in; StopMusic after the key that ends the show.
#pragma once
#include <cstdint>
#include <string_view>
#include "music/devices.h"

// Status written by StartMusic.
constexpr uint16_t kStatusPlaying = 0;
constexpr uint16_t kStatusFileError = 1;
constexpr uint16_t kStatusAlreadyPlaying = 2;
constexpr uint16_t kStatusOutOfMemory = 4;

struct PlayControl {
    uint16_t Status = 0;
    uint16_t SkipVolumeSlides = 0;   // 1: volume slides have no effect
    uint16_t EndMode = 0;            // 4: after the last order play on from the first, for ever
};

constexpr uint16_t kEndModeLoop = 4;   // any other EndMode: silence after the last order

// Finds the fitted devices; prints nothing, leaves interrupts alone.
void DetectSoundDevices();
// Levels for channels 1..4, used from the next StartMusic on. Never called: silence.
void SetChannelVolumes(uint8_t channel1, uint8_t channel2, uint8_t channel3, uint8_t channel4);
// Reads the module (a name of at most 255 characters, looked for in the current
// directory, beside the program, then in the data directory), opens the sound line and
// ends with Sti when playing. A failure writes one line on standard error.
void StartMusic(PlayControl& control, uint16_t device, uint16_t rate, uint16_t skipVolumeSlides, uint16_t endMode,
                std::string_view moduleName);
// Closes the line, frees the module, ends with Sti; nothing at all when nothing plays.
void StopMusic();
