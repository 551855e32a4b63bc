// Ctrl-C and kill during a capture: noted, so the run can stop at the next frame and
// take its unfinished files away.
#pragma once

void CaptureWatchSignals();
int CaptureSignalCaught();   // the signal's number, 0 while none came
