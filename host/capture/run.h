// One capture: the program run on the headless host with the options' keys, and what
// it showed and played written to the files asked for.
#pragma once
#include "host/capture/options.h"
#include "host/headless/run.h"

// Returns the program's exit code, or kExitRunFailed after printing one line on
// standard error (nothing is left under the names asked for). Prints the text screen
// left at the end on standard output, as kretox-intro does.
int RunCapture(const CaptureOptions& options, ProgramEntry program);
