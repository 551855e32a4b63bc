// WAV: the RIFF header of a PCM file, little-endian, then the samples.
#include "host/capture/wav.h"

#include <unistd.h>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kChannels = 1;
constexpr uint16_t kBitsPerSample = 16;
constexpr uint32_t kBytesPerSample = kBitsPerSample / 8;
constexpr uint32_t kFormatChunkBytes = 16;
// The largest size a RIFF field holds: a stream of unknown length says so.
constexpr uint32_t kUnknownSize = 0xFFFFFFFF;
constexpr size_t kSilenceChunk = 4096;

// Least significant byte first whatever the machine's order: 2036 (7F4h) goes out as F4 07 00 00.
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

// The header with these two sizes: the RIFF chunk's (all that follows its field) and
// the data chunk's, in bytes.
std::vector<uint8_t> HeaderWithSizes(uint32_t rate, uint32_t riffBytes, uint32_t dataBytes) {
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    Put32(out, riffBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, kFormatChunkBytes);
    Put16(out, kFormatPcm);
    Put16(out, kChannels);
    Put32(out, rate);
    // Bytes of sound per second, then below it the bytes of one sample across all channels: at a
    // rate of 20000 these are 40000 and 2.
    Put32(out, rate * kChannels * kBytesPerSample);
    Put16(out, uint16_t(kChannels * kBytesPerSample));
    Put16(out, kBitsPerSample);
    PutTag(out, "data");
    Put32(out, dataBytes);
    return out;
}

// The header of a file of `samples` samples at `rate`.
std::vector<uint8_t> WavHeader(uint32_t rate, uint64_t samples) {
    // Worked out in 64 bits, so that a long recording is noticed rather than wrapped. The RIFF
    // size counts the 36 header bytes after its own field too: 1000 samples give 2000 data bytes
    // and a RIFF size of 2036. The last count that fits is 2147483629 samples; beyond it both
    // fields say unknown.
    const uint64_t dataBytes = samples * kBytesPerSample;
    if (dataBytes + kWavHeaderBytes - 8 > kUnknownSize) return HeaderWithSizes(rate, kUnknownSize, kUnknownSize);
    return HeaderWithSizes(rate, uint32_t(kWavHeaderBytes - 8 + dataBytes), uint32_t(dataBytes));
}

// Lets both adding and finishing ask for the header without knowing which comes first; after the
// first call it does nothing, and the rate passed is ignored.
bool WriteHeaderOnce(WavStream& wav, uint32_t rate, std::string& error) {
    if (wav.headerWritten) return true;
    wav.rate = rate;
    wav.headerWritten = true;
    // A stream that can be rewound gets its sizes at the end.
    const std::vector<uint8_t> header =
        wav.stream.output->seekable ? WavHeader(rate, 0) : HeaderWithSizes(rate, kUnknownSize, kUnknownSize);
    return StreamPut(wav.stream, header.data(), header.size(), error);
}

bool Cut(WavStream& wav, uint64_t total, std::string& error) {
    // Samples still buffered must reach the file before it is cut, or they would be written after
    // the cut.
    if (!StreamFlush(wav.stream, error)) return false;
    const Output& output = *wav.stream.output;
    // Counted from where this output starts in its file, which need not be offset 0: a total of
    // 100 samples ends at start + 44 + 200.
    const off_t end = output.start + off_t(kWavHeaderBytes + total * kBytesPerSample);
    // ftruncate leaves the file position where it was, so it is moved to the new end as well; a
    // later write would otherwise leave a gap of zeros.
    if (ftruncate(output.descriptor, end) != 0 || lseek(output.descriptor, end, SEEK_SET) < 0) {
        error = CannotWrite(output.given, std::strerror(errno));
        return false;
    }
    wav.samples = total;
    return true;
}

}   // namespace

bool WavAddSamples(WavStream& wav, uint32_t rate, const int16_t* samples, size_t count, std::string& error) {
    if (!WriteHeaderOnce(wav, rate, error)) return false;
    // The header has one rate for the whole file, so when the line's rate changes, the last one
    // given is what WavFinish writes.
    wav.rate = rate;
    wav.samples += count;
    // The file's samples are little-endian, as the machine's mostly are.
    if constexpr (std::endian::native == std::endian::little) {
        return StreamPut(wav.stream, samples, count * kBytesPerSample, error);
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(count * kBytesPerSample);
    // The cast keeps the bits of a negative sample: -2 becomes FFFEh, stored as FE FF.
    for (size_t i = 0; i < count; ++i) Put16(bytes, uint16_t(samples[i]));
    return StreamPut(wav.stream, bytes.data(), bytes.size(), error);
}

// Goes out in blocks, so memory use does not grow with the length: 10000 samples are written as
// 4096, 4096 and 1808. A count of 0 writes nothing, not even the header.
bool WavAddSilence(WavStream& wav, uint32_t rate, uint64_t count, std::string& error) {
    const std::vector<int16_t> silence(kSilenceChunk, 0);
    while (count > 0) {
        const size_t now = size_t(std::min<uint64_t>(count, kSilenceChunk));
        if (!WavAddSamples(wav, rate, silence.data(), now, error)) return false;
        count -= now;
    }
    return true;
}

bool WavFinish(WavStream& wav, uint64_t total, uint32_t silentRate, std::string& error) {
    if (!WriteHeaderOnce(wav, silentRate, error)) return false;
    // wav.rate is silentRate here if no samples ever came, since the header call above has just
    // set it.
    if (wav.samples < total && !WavAddSilence(wav, wav.rate, total - wav.samples, error)) return false;
    if (wav.samples > total && wav.stream.output->seekable && !Cut(wav, total, error)) return false;
    // The buffer is emptied before the start is rewritten, so that no sample or provisional header
    // is still waiting when the final header goes in.
    if (!StreamFlush(wav.stream, error)) return false;
    if (!wav.stream.output->seekable) return true;
    // The same 44 bytes long as the provisional header, so it replaces that one exactly and leaves
    // the samples alone.
    const std::vector<uint8_t> header = WavHeader(wav.rate, wav.samples);
    return RewriteStart(*wav.stream.output, header.data(), header.size(), error);
}

// Only the pointer is kept, so the output must outlive the writing.
void StartWav(WavStream& wav, const Output* output) { wav.stream.output = output; }

bool AddWavSound(WavStream& wav, uint32_t rate, const int16_t* samples, size_t count, std::string& error) {
    return wav.stream.output == nullptr || WavAddSamples(wav, rate, samples, count, error);
}

bool FinishWav(WavStream& wav, std::string& error) {
    // Passing the count already written as the total means nothing is padded or cut.
    return wav.stream.output == nullptr || WavFinish(wav, wav.samples, kSilentWavRate, error);
}
