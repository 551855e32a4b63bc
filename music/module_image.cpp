// Header fields of the module, by offset, and the patches of the player's copy.
#include "music/module_image.h"

#include <algorithm>
#include <cstring>

constexpr int kSampleCount = 31;
constexpr size_t kSampleHeadersAt = 20;
constexpr size_t kSampleHeaderBytes = 30;
constexpr size_t kSampleLengthInHeader = 22;   // big-endian, in words
constexpr size_t kSampleFinetuneInHeader = 24;
constexpr size_t kSampleVolumeInHeader = 25;
// ProTracker's ranges, which it brings a loaded header's values into.
constexpr uint8_t kFinetuneBits = 0x0F;
constexpr uint8_t kLoudestVolume = 64;
constexpr uint8_t kLongestSong = 128;
constexpr uint8_t kPatternsAtMost = 128;   // what an order entry can name
constexpr size_t kSongLengthAt = 950;
constexpr size_t kRestartAt = 951;
// The restart byte ProTracker writes. The library then resumes at the first order after
// the last; any other value, 0 included, makes it take the file for an older tracker's
// and drop the extended effects (retrigger, note delay, fine slides).
constexpr uint8_t kRestartProTracker = 127;
constexpr size_t kOrdersAt = 952;
constexpr size_t kOrderEntries = 128;
constexpr char kSignatureKnown[4] = {'M', '.', 'K', '.'};

// Other trackers' formats by the signature at the start of their files.
struct OtherFormat {
    const char* name;
    size_t at;
    const char* signature;
};
constexpr OtherFormat kOtherFormats[] = {
    {"XM", 0, "Extended Module: "},
    {"S3M", 44, "SCRM"},
    {"IT", 0, "IMPM"},
};

// Effect numbers whose volume slide the player can take out.
constexpr uint8_t kEffectTonePortamento = 0x3;
constexpr uint8_t kEffectVibrato = 0x4;
constexpr uint8_t kEffectTonePortamentoSlide = 0x5;
constexpr uint8_t kEffectVibratoSlide = 0x6;
constexpr uint8_t kEffectVolumeSlide = 0xA;
constexpr uint8_t kEffectExtended = 0xE;
constexpr uint8_t kExtendedFineSlideUp = 0xA;
constexpr uint8_t kExtendedFineSlideDown = 0xB;
constexpr size_t kNoteBytes = 4;

static size_t PatternCount(const uint8_t* header) {
    const uint8_t* orders = header + kOrdersAt;
    return size_t(*std::max_element(orders, orders + kOrderEntries)) + 1;
}

static size_t SampleBytes(const uint8_t* header) {
    size_t total = 0;
    for (int sample = 0; sample < kSampleCount; ++sample) {
        const uint8_t* length = header + kSampleHeadersAt + sample * kSampleHeaderBytes + kSampleLengthInHeader;
        total += 2 * ((size_t(length[0]) << 8) | length[1]);
    }
    return total;
}

size_t ModuleImageBytes(const uint8_t* header) {
    return kModuleHeaderBytes + PatternCount(header) * kPatternBytes + SampleBytes(header);
}

// One note's effect (low nibble of byte 2) and its parameter (byte 3).
static void SetEffect(uint8_t* note, uint8_t effect, uint8_t parameter) {
    note[2] = uint8_t((note[2] & 0xF0) | effect);
    note[3] = parameter;
}

static void TakeOutVolumeSlide(uint8_t* note) {
    uint8_t effect = note[2] & 0x0F;
    uint8_t extended = note[3] >> 4;
    if (effect == kEffectVolumeSlide) {
        SetEffect(note, 0, 0);
    } else if (effect == kEffectTonePortamentoSlide) {
        SetEffect(note, kEffectTonePortamento, 0);   // 300: the glide goes on
    } else if (effect == kEffectVibratoSlide) {
        SetEffect(note, kEffectVibrato, 0);   // 400: the vibrato goes on
    } else if (effect == kEffectExtended && (extended == kExtendedFineSlideUp || extended == kExtendedFineSlideDown)) {
        SetEffect(note, 0, 0);
    }
}

const char* LayoutRefusal(const uint8_t* header) {
    const uint8_t* orders = header + kOrdersAt;
    if (*std::max_element(orders, orders + kOrderEntries) >= kPatternsAtMost) {
        return "its order table names a pattern above 127";
    }
    return nullptr;
}

static void BringHeaderIntoRange(uint8_t* image) {
    for (int sample = 0; sample < kSampleCount; ++sample) {
        uint8_t* fields = image + kSampleHeadersAt + sample * kSampleHeaderBytes;
        fields[kSampleFinetuneInHeader] &= kFinetuneBits;
        fields[kSampleVolumeInHeader] = std::min(fields[kSampleVolumeInHeader], kLoudestVolume);
    }
    image[kSongLengthAt] = std::min(image[kSongLengthAt], kLongestSong);
}

void PrepareModuleImage(uint8_t* image, size_t bytes, bool skipVolumeSlides) {
    BringHeaderIntoRange(image);
    std::memcpy(image + kModuleSignatureAt, kSignatureKnown, sizeof kSignatureKnown);
    image[kRestartAt] = kRestartProTracker;
    if (!skipVolumeSlides) return;
    size_t patternEnd = std::min(bytes, kModuleHeaderBytes + PatternCount(image) * kPatternBytes);
    for (size_t at = kModuleHeaderBytes; at + kNoteBytes <= patternEnd; at += kNoteBytes) {
        TakeOutVolumeSlide(image + at);
    }
}

uint8_t SongLength(const uint8_t* header) { return header[kSongLengthAt]; }

const char* OtherModuleFormat(const uint8_t* start, size_t bytes) {
    for (const OtherFormat& format : kOtherFormats) {
        const size_t length = std::strlen(format.signature);
        if (format.at + length <= bytes && std::memcmp(start + format.at, format.signature, length) == 0) {
            return format.name;
        }
    }
    return nullptr;
}
