// A progress bar on standard error, drawn only when that is a terminal.
#pragma once
#include <cstdint>

struct Progress {
    bool shown = false;     // standard error is a terminal
    int64_t expected = 1;   // frames the run is expected to take
    int drawnPercent = -1;
};

Progress StartProgress(int64_t expectedFrames);
void AdvanceProgress(Progress& progress, int64_t frame);
void EndProgress(Progress& progress);   // clears the bar's line
