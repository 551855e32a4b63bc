// The record of a run as text, one line per event in time order:
//   kretox-trace 1
//   frame F MODE CRC          a displayed frame: mode 13 or 03, CRC-32 of its memory
//   load F FIRST COUNT HEX    a DAC block load during frame F, after "frame F"
//   exit CODE
#pragma once
#include <string>
#include "host/headless_run.h"

std::string TraceText(const RunRecord& record);
