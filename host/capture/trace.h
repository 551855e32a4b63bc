// The record of a run as text, one line per event in time order:
//   kretox-trace 1
//   frame F MODE CRC          a displayed frame: mode 13 or 03, CRC-32 of its memory
//   load F FIRST COUNT HEX    a DAC block load during frame F, after "frame F"
//   exit CODE
// A capture writes the lines as the events happen, which is their order.
#pragma once
#include <string>
#include "host/capture/stream.h"
#include "host/headless/run.h"

void AppendTraceHead(std::string& out);
void AppendTraceFrame(std::string& out, const FrameRecord& frame);
void AppendTraceLoad(std::string& out, const DacLoad& load);
void AppendTraceExit(std::string& out, int exitCode);

// The trace a capture writes: StartTrace before the run (the head), AddTraceFrame and
// AddTraceLoad as the run makes them, FinishTrace after it (the exit line, and every
// byte written). Each does nothing for a capture that writes no trace (a null output).
// False with `error` set when a write failed.
struct TraceWriter {
    OutputStream stream;   // each line is made in place at its end
};
bool StartTrace(TraceWriter& trace, const Output* output, std::string& error);
bool AddTraceFrame(TraceWriter& trace, const FrameRecord& frame, std::string& error);
bool AddTraceLoad(TraceWriter& trace, const DacLoad& load, std::string& error);
bool FinishTrace(TraceWriter& trace, int exitCode, std::string& error);
