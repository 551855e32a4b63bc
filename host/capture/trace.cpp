// The trace's lines: a head, the shown frames and the DAC loads, and the exit code.
#include "host/capture/trace.h"

#include <cinttypes>
#include <cstdio>

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

bool PutLines(TraceWriter& trace, std::string& error) {
    const bool put = StreamPut(trace.stream, trace.lines.data(), trace.lines.size(), error);
    trace.lines.clear();
    return put;
}

}   // namespace

void AppendTraceHead(std::string& out) { out += "kretox-trace 1\n"; }

void AppendTraceFrame(std::string& out, const FrameRecord& frame) {
    char line[64];
    std::snprintf(line, sizeof line, "frame %" PRId64 " %02x %08x\n", frame.number, unsigned(frame.mode),
                  unsigned(frame.crc));
    out += line;
}

void AppendTraceLoad(std::string& out, const DacLoad& load) {
    char head[64];
    std::snprintf(head, sizeof head, "load %" PRId64 " %d %d ", load.frame, load.first, load.count);
    out += head;
    for (uint8_t byte : load.rgb) {
        out += kHexDigits[byte >> 4];
        out += kHexDigits[byte & 0x0F];
    }
    out += '\n';
}

void AppendTraceExit(std::string& out, int exitCode) { out += "exit " + std::to_string(exitCode) + "\n"; }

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
