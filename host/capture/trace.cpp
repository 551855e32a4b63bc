// The trace's lines: a head, the shown frames and the DAC loads, and the exit code.
// A 600 s run writes some 70 MB of them, nearly all DAC bytes in hex: each line is
// put together in place, a byte's two digits at a time from a table.
#include "host/capture/trace.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr int kHexPerByte = 2;

// Each byte's two digits, in the order they are written.
constexpr std::array<std::array<char, kHexPerByte>, 256> kHexPairs = [] {
    std::array<std::array<char, kHexPerByte>, 256> pairs{};
    for (int byte = 0; byte < 256; ++byte) pairs[size_t(byte)] = {kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]};
    return pairs;
}();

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

// `bytes` bytes of the value, the most significant first.
char* PutHex(char* at, uint32_t value, int bytes) {
    for (int byte = bytes - 1; byte >= 0; --byte) {
        std::memcpy(at, kHexPairs[(value >> (8 * byte)) & 0xFF].data(), kHexPerByte);
        at += kHexPerByte;
    }
    return at;
}

bool PutLines(TraceWriter& trace, std::string& error) {
    const bool put = StreamPut(trace.stream, trace.lines.data(), trace.lines.size(), error);
    trace.lines.clear();
    return put;
}

}   // namespace

void AppendTraceHead(std::string& out) { out += "kretox-trace 1\n"; }

void AppendTraceFrame(std::string& out, const FrameRecord& frame) {
    char line[kHeadBytes];
    char* at = PutNumber(PutText(line, "frame "), frame.number);
    at = PutHex(PutText(at, " "), frame.mode, 1);
    at = PutHex(PutText(at, " "), frame.crc, 4);
    at = PutText(at, "\n");
    out.append(line, at);
}

void AppendTraceLoad(std::string& out, const DacLoad& load) {
    char head[kHeadBytes];
    char* at = PutNumber(PutText(head, "load "), load.frame);
    at = PutNumber(PutText(at, " "), load.first);
    at = PutNumber(PutText(at, " "), load.count);
    at = PutText(at, " ");
    const size_t start = out.size(), headBytes = size_t(at - head);
    out.resize(start + headBytes + kHexPerByte * load.rgb.size() + 1);
    char* line = PutText(&out[start], std::string_view(head, headBytes));
    for (const uint8_t byte : load.rgb) line = PutText(line, std::string_view(kHexPairs[byte].data(), kHexPerByte));
    *line = '\n';
}

void AppendTraceExit(std::string& out, int exitCode) {
    char line[kHeadBytes];
    char* at = PutNumber(PutText(line, "exit "), exitCode);
    at = PutText(at, "\n");
    out.append(line, at);
}

bool StartTrace(TraceWriter& trace, const Output* output, std::string& error) {
    trace.stream.output = output;
    if (output == nullptr) return true;
    AppendTraceHead(trace.lines);
    return PutLines(trace, error);
}

bool AddTraceFrame(TraceWriter& trace, const FrameRecord& frame, std::string& error) {
    if (trace.stream.output == nullptr) return true;
    AppendTraceFrame(trace.lines, frame);
    return PutLines(trace, error);
}

bool AddTraceLoad(TraceWriter& trace, const DacLoad& load, std::string& error) {
    if (trace.stream.output == nullptr) return true;
    AppendTraceLoad(trace.lines, load);
    return PutLines(trace, error);
}

bool FinishTrace(TraceWriter& trace, int exitCode, std::string& error) {
    if (trace.stream.output == nullptr) return true;
    AppendTraceExit(trace.lines, exitCode);
    return PutLines(trace, error) && StreamFlush(trace.stream, error);
}
