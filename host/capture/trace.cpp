// The trace's lines: a head, the shown frames and the DAC loads, and the exit code.
#include "host/capture/trace.h"

#include <cinttypes>
#include <cstdio>

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

}   // namespace

void AppendTraceHead(std::string& out) { out += "kretox-trace 1\n"; }

void AppendTraceFrame(std::string& out, const FrameRecord& frame) {
    char line[64];
    // Mode and CRC are hexadecimal, zero-padded to 2 and 8 digits: mode 3 prints as 03.
    std::snprintf(line, sizeof line, "frame %" PRId64 " %02x %08x\n", frame.number, unsigned(frame.mode),
                  unsigned(frame.crc));
    out += line;
}

void AppendTraceLoad(std::string& out, const DacLoad& load) {
    // Holds the widest numbers: 5 + 20 + 1 + 11 + 1 + 11 + 1 characters and the ending zero make
    // 51.
    char head[64];
    std::snprintf(head, sizeof head, "load %" PRId64 " %d %d ", load.frame, load.first, load.count);
    out += head;
    for (uint8_t byte : load.rgb) {
        // High digit first, with nothing between bytes: 63, 0, 10 give 3f000a.
        out += kHexDigits[byte >> 4];
        out += kHexDigits[byte & 0x0F];
    }
    out += '\n';
}

void AppendTraceExit(std::string& out, int exitCode) { out += "exit " + std::to_string(exitCode) + "\n"; }
