// The library's player behind the sound line: one module at a time, the four channels
// mixed to mono without interpolation, scaled by the channel levels and brought to the
// output levels of the device.
// Order: MixerLoad, MixerStart, then MixerRender from the sound line, MixerEnd after
// the line is closed.
#pragma once
#include <cstdint>

constexpr int kChannels = 4;

// The sample rates the library can mix at, in Hz.
constexpr uint32_t kMixerLowestRate = 4000;
constexpr uint32_t kMixerHighestRate = 49170;

struct MixSettings {
    uint32_t rate = 0;                       // kMixerLowestRate..kMixerHighestRate
    int levels = 256;                        // distinct output values of the device
    bool loopForever = false;                // else silence after the song's end
    uint8_t channelLevels[kChannels] = {};   // a note sounds at its volume x level / 256
};

// Hands the prepared copy to the library; false (and nothing held) when it refuses it.
bool MixerLoad(const uint8_t* image, uint32_t bytes);
// False when the library cannot start (its memory); MixerEnd still follows.
bool MixerStart(const MixSettings& settings);
// The sound line's renderer: `count` samples of the module's next stretch.
void MixerRender(int16_t* out, int count);
void MixerEnd();
