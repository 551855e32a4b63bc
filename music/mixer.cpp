// The one user of libxmp: the context, its settings after every start, and the render.
#include "music/mixer.h"
#include "music/testing.h"

#include <xmp.h>
#include <algorithm>
#include <array>
#include <cstring>

constexpr int kFullChannelVolume = 100;   // xmp_channel_vol's top
constexpr int32_t kLevelScale = 256;      // channel levels are in 256ths
constexpr int kSampleBits = 16;
constexpr int64_t kSampleSpan = int64_t(1) << kSampleBits;   // int16 values
constexpr int kLoopNever = 0;                                // xmp_play_buffer: loop for ever
constexpr int kStopAtFirstEnd = 1;                           // ... or stop when the song first ends
static_assert(kMixerLowestRate == XMP_MIN_SRATE && kMixerHighestRate == XMP_MAX_SRATE,
              "the rate range the mixer exports is the library's");

// The library's context while a module is loaded, else null.
static xmp_context gContext = nullptr;
// Render state, set before the line opens and read only by the renderer.
static int gLoopArgument = kLoopNever;
static uint8_t gMasterLevel = 0;   // the loudest channel level; the others relative to it
static bool gEnded = false;        // the song ended and no loop was asked for
// How each of the library's samples becomes one on the line, scaled and quantised.
// The 256 levels of every device but the speaker take a few steps of arithmetic that
// the compiler makes for eight samples at once; other levels a table made once a
// start, as a lookup costs a sample far less than their division.
constexpr int kEightBitLevels = 256;
static bool gEightBit = false;
static std::array<int16_t, kSampleSpan> gOutputOf;

// The library cannot be told which of its readers to use; its ProTracker reader names
// the format it read with the copy's signature (prepared as "M.K."), and no other does.
static bool ReadAsProTracker(xmp_context context) {
    xmp_module_info info{};
    xmp_get_module_info(context, &info);
    return info.mod != nullptr && std::strstr(info.mod->type, "M.K.") != nullptr && info.mod->chn == kChannels;
}

bool MixerLoad(const uint8_t* image, uint32_t bytes) {
    gContext = xmp_create_context();
    if (gContext == nullptr) return false;
    if (xmp_load_module_from_memory(gContext, image, long(bytes)) == 0) {
        if (ReadAsProTracker(gContext)) return true;
        xmp_release_module(gContext);
    }
    xmp_free_context(gContext);
    gContext = nullptr;
    return false;
}

// The library holds volumes only in hundredths: the loudest channel is played at full
// volume and scaled exactly on output; the others keep their share of it.
static void SetChannelLevels(const uint8_t* levels) {
    gMasterLevel = *std::max_element(levels, levels + kChannels);
    for (int channel = 0; channel < kChannels; ++channel) {
        int share = gMasterLevel == 0 ? 0 : (levels[channel] * kFullChannelVolume + gMasterLevel / 2) / gMasterLevel;
        xmp_channel_vol(gContext, channel, share);
    }
}

bool MixerStart(const MixSettings& settings) {
    if (xmp_start_player(gContext, int(settings.rate), XMP_FORMAT_MONO) != 0) return false;
    // The start resets these, and the library's tracker guess changes how effects read.
    xmp_set_player(gContext, XMP_PLAYER_MODE, XMP_MODE_PROTRACKER);
    xmp_set_player(gContext, XMP_PLAYER_INTERP, XMP_INTERP_NEAREST);
    xmp_set_player(gContext, XMP_PLAYER_MIX, 0);
    xmp_set_player(gContext, XMP_PLAYER_DSP, 0);
    SetChannelLevels(settings.channelLevels);
    SetOutputScale(gMasterLevel, settings.levels);
    gLoopArgument = settings.loopForever ? kLoopNever : kStopAtFirstEnd;
    gEnded = false;
    return true;
}

int16_t QuantiseSample(int32_t sample, int levels) {
    int64_t lowest = -(levels / 2), highest = levels - 1 - levels / 2;
    // Arithmetic shift: rounds to the nearest step, halves upward.
    int64_t step = (int64_t(sample) * levels + kSampleSpan / 2) >> kSampleBits;
    step = std::clamp(step, lowest, highest);
    return int16_t(step * kSampleSpan / levels);
}

void SetOutputScale(uint8_t masterLevel, int levels) {
    gMasterLevel = masterLevel;
    gEightBit = levels == kEightBitLevels;
    if (gEightBit) return;
    for (int64_t sample = INT16_MIN; sample <= INT16_MAX; ++sample) {
        gOutputOf[size_t(sample - INT16_MIN)] = QuantiseSample(int32_t(sample * masterLevel / kLevelScale), levels);
    }
}

// QuantiseSample(sample x master / 256, 256) in 16 bits: the product in two parts (the
// sample's high byte times the master level, and its low byte's, whose 8 high bits
// carry), made to round toward zero as the division does; then to the nearest 256th,
// halves upward. Within a 16-bit lane as the level is below 256.
constexpr size_t kSamplesAtOnce = 8;
using EightSamples = int16_t __attribute__((vector_size(kSamplesAtOnce * sizeof(int16_t))));
using EightUnsigned = uint16_t __attribute__((vector_size(kSamplesAtOnce * sizeof(int16_t))));
constexpr int kByteBits = 8;
constexpr int16_t kLowByte = 0xFF;

static EightSamples ScaleEight(EightSamples samples) {
    const EightSamples whole = (samples >> kByteBits) * int16_t(gMasterLevel);
    const EightUnsigned part = EightUnsigned(samples & kLowByte) * uint16_t(gMasterLevel);
    const EightSamples below = whole + EightSamples(part >> kByteBits);
    const EightSamples towardZero = below - ((samples < 0) & EightSamples((part & kLowByte) != 0));
    return (towardZero + kEightBitLevels / 2) & int16_t(-kEightBitLevels);
}

static void ScaleEightBit(int16_t* samples, size_t count) {
    EightSamples eight;
    for (; count >= kSamplesAtOnce; count -= kSamplesAtOnce, samples += kSamplesAtOnce) {
        std::memcpy(&eight, samples, sizeof eight);
        eight = ScaleEight(eight);
        std::memcpy(samples, &eight, sizeof eight);
    }
    if (count == 0) return;
    eight = EightSamples{};
    std::memcpy(&eight, samples, count * sizeof *samples);
    eight = ScaleEight(eight);
    std::memcpy(samples, &eight, count * sizeof *samples);
}

void ScaleOutput(int16_t* samples, int count) {
    if (gEightBit) return ScaleEightBit(samples, size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) samples[i] = gOutputOf[size_t(samples[i] - INT16_MIN)];
}

static void Silence(int16_t* out, int count) { std::fill(out, out + count, int16_t(0)); }

void MixerRender(int16_t* out, int count) {
    if (gEnded) return Silence(out, count);
    int result = xmp_play_buffer(gContext, out, count * int(sizeof *out), gLoopArgument);
    gEnded = result != 0;
    // The buffer that meets the song's end still holds its last stretch, padded with silence.
    if (result != 0 && result != -XMP_END) return Silence(out, count);
    ScaleOutput(out, count);
}

void MixerEnd() {
    if (gContext == nullptr) return;
    xmp_end_player(gContext);
    xmp_release_module(gContext);
    xmp_free_context(gContext);
    gContext = nullptr;
}
