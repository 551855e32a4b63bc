// WAV: the RIFF header of a PCM file, little-endian, then the samples.
#include "host/capture/wav.h"

#include <algorithm>
#include <string_view>
#include "pc/crt_clock.h"

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kChannels = 1;
constexpr uint16_t kBitsPerSample = 16;
constexpr uint32_t kBytesPerSample = kBitsPerSample / 8;
constexpr uint32_t kFormatChunkBytes = 16;
constexpr uint32_t kHeaderBytes = 44;

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(value >> shift));
}

void Put16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void PutTag(std::vector<uint8_t>& out, std::string_view tag) {
    for (char c : tag) out.push_back(uint8_t(c));
}

int64_t SamplesAt(int64_t dots, uint32_t rate) { return dots * int64_t(rate) / kDotClockHz; }

}   // namespace

std::vector<uint8_t> WavBytes(const std::vector<int16_t>& samples, uint32_t rate) {
    uint32_t dataBytes = uint32_t(samples.size()) * kBytesPerSample;
    std::vector<uint8_t> out;
    out.reserve(kHeaderBytes + dataBytes);
    PutTag(out, "RIFF");
    Put32(out, kHeaderBytes - 8 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, kFormatChunkBytes);
    Put16(out, kFormatPcm);
    Put16(out, kChannels);
    Put32(out, rate);
    Put32(out, rate * kChannels * kBytesPerSample);
    Put16(out, uint16_t(kChannels * kBytesPerSample));
    Put16(out, kBitsPerSample);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (int16_t sample : samples) Put16(out, uint16_t(sample));
    return out;
}

std::vector<int16_t> SoundOnTimeLine(const std::vector<int16_t>& samples, uint32_t rate, int64_t openedAt,
                                     int64_t endsAt) {
    int64_t total = SamplesAt(endsAt, rate);
    int64_t lead = std::min(SamplesAt(openedAt, rate), total);
    int64_t kept = std::min<int64_t>(int64_t(samples.size()), total - lead);
    std::vector<int16_t> out(size_t(lead), 0);
    out.insert(out.end(), samples.begin(), samples.begin() + kept);
    out.resize(size_t(total), 0);
    return out;
}
