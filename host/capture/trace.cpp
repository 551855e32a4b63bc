// The trace's lines: a head, the shown frames and the DAC loads, and the exit code.
// A 600 s run writes some 70 MB of them, nearly all DAC bytes in hex: each line is
// put together in place, at the end of what the output has waiting, the digits sixteen
// bytes at a time.
#include "host/capture/trace.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace {

constexpr int kHexPerByte = 2;

// A line's head has room for a word and three numbers of 20 digits at the most.
constexpr size_t kHeadBytes = 96;

char* PutText(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

template <typename Number>
char* PutNumber(char* at, Number number) {
    return std::to_chars(at, at + kHeadBytes / 4, number).ptr;
}

// Bytes in hex sixteen at a time, in vectors the compiler maps to the machine's: the
// high nibbles and the low ones made digits at once, then interleaved. The nibbles are
// taken as signed bytes, which the machine compares in one step.
constexpr size_t kBytesAtOnce = 16;
using SixteenBytes = uint8_t __attribute__((vector_size(kBytesAtOnce)));
using SixteenSigned = int8_t __attribute__((vector_size(kBytesAtOnce)));

SixteenBytes Digits(SixteenBytes nibbles) {
    return nibbles + '0' + (SixteenBytes(SixteenSigned(nibbles) > 9) & ('a' - '0' - 10));
}

SixteenBytes FirstDigits(SixteenBytes high, SixteenBytes low) {
    return __builtin_shufflevector(high, low, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
}

SixteenBytes LastDigits(SixteenBytes high, SixteenBytes low) {
    return __builtin_shufflevector(high, low, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
}

char* PutHexBytes(char* at, const uint8_t* bytes, size_t count) {
    SixteenBytes sixteen;
    for (; count >= kBytesAtOnce; count -= kBytesAtOnce, bytes += kBytesAtOnce, at += kHexPerByte * kBytesAtOnce) {
        std::memcpy(&sixteen, bytes, sizeof sixteen);
        const SixteenBytes high = Digits(sixteen >> 4), low = Digits(sixteen & 0x0F);
        const SixteenBytes first = FirstDigits(high, low), last = LastDigits(high, low);
        std::memcpy(at, &first, sizeof first);
        std::memcpy(at + sizeof first, &last, sizeof last);
    }
    if (count == 0) return at;
    sixteen = SixteenBytes{};
    std::memcpy(&sixteen, bytes, count);
    const SixteenBytes high = Digits(sixteen >> 4), low = Digits(sixteen & 0x0F);
    const SixteenBytes digits[] = {FirstDigits(high, low), LastDigits(high, low)};
    std::memcpy(at, digits, kHexPerByte * count);
    return at + kHexPerByte * count;
}

// `bytes` bytes of the value, the most significant first.
char* PutHex(char* at, uint32_t value, int bytes) {
    const uint8_t order[] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    return PutHexBytes(at, order + sizeof order - size_t(bytes), size_t(bytes));
}

char* PutFrame(char* at, const FrameRecord& frame) {
    at = PutNumber(PutText(at, "frame "), frame.number);
    at = PutHex(PutText(at, " "), frame.mode, 1);
    at = PutHex(PutText(at, " "), frame.crc, 4);
    return PutText(at, "\n");
}

size_t LoadLineBytes(const DacLoad& load) { return kHeadBytes + kHexPerByte * load.rgb.size() + 1; }

char* PutLoad(char* at, const DacLoad& load) {
    at = PutNumber(PutText(at, "load "), load.frame);
    at = PutNumber(PutText(at, " "), load.first);
    at = PutNumber(PutText(at, " "), load.count);
    at = PutHexBytes(PutText(at, " "), load.rgb.data(), load.rgb.size());
    return PutText(at, "\n");
}

char* PutExit(char* at, int exitCode) { return PutText(PutNumber(PutText(at, "exit "), exitCode), "\n"); }

// A line of at most `most` bytes made by `put` at the end of `out`.
template <typename Put>
void Append(std::string& out, size_t most, Put put) {
    const size_t start = out.size();
    out.resize(start + most);
    out.resize(size_t(put(&out[start]) - out.data()));
}

// ... and at the end of what the trace's output has waiting.
template <typename Put>
bool Add(TraceWriter& trace, size_t most, std::string& error, Put put) {
    if (trace.stream.output == nullptr) return true;
    char* at = reinterpret_cast<char*>(StreamRoom(trace.stream, most));
    return StreamAdded(trace.stream, size_t(put(at) - at), error);
}

}   // namespace

void AppendTraceHead(std::string& out) { out += "kretox-trace 1\n"; }

void AppendTraceFrame(std::string& out, const FrameRecord& frame) {
    Append(out, kHeadBytes, [&](char* at) { return PutFrame(at, frame); });
}

void AppendTraceLoad(std::string& out, const DacLoad& load) {
    Append(out, LoadLineBytes(load), [&](char* at) { return PutLoad(at, load); });
}

void AppendTraceExit(std::string& out, int exitCode) {
    Append(out, kHeadBytes, [&](char* at) { return PutExit(at, exitCode); });
}

bool StartTrace(TraceWriter& trace, const Output* output, std::string& error) {
    trace.stream.output = output;
    std::string head;
    AppendTraceHead(head);
    return Add(trace, head.size(), error, [&](char* at) { return PutText(at, head); });
}

bool AddTraceFrame(TraceWriter& trace, const FrameRecord& frame, std::string& error) {
    return Add(trace, kHeadBytes, error, [&](char* at) { return PutFrame(at, frame); });
}

bool AddTraceLoad(TraceWriter& trace, const DacLoad& load, std::string& error) {
    return Add(trace, LoadLineBytes(load), error, [&](char* at) { return PutLoad(at, load); });
}

bool FinishTrace(TraceWriter& trace, int exitCode, std::string& error) {
    if (trace.stream.output == nullptr) return true;
    return Add(trace, kHeadBytes, error, [&](char* at) { return PutExit(at, exitCode); }) &&
           StreamFlush(trace.stream, error);
}
