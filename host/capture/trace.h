// The record of a run as text, one line per event in time order:
//   kretox-trace 1
//   frame F MODE CRC          a displayed frame: mode 13 or 03, CRC-32 of its memory
//   load F FIRST COUNT HEX    a DAC block load during frame F, after "frame F"
//   exit CODE
// A capture writes the lines as the events happen, which is their order.
#pragma once
#include <string>
#include "host/headless/run.h"

void AppendTraceHead(std::string& out);
void AppendTraceFrame(std::string& out, const FrameRecord& frame);
void AppendTraceLoad(std::string& out, const DacLoad& load);
void AppendTraceExit(std::string& out, int exitCode);
