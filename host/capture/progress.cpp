// The bar is redrawn only when its percentage changes, so it costs nothing per frame.
#include "host/capture/progress.h"

#include <unistd.h>
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>

namespace {

// Draws a one-line bar over itself on standard error, with drawnPercent as the state between
// calls: -1 means nothing is on the line, so EndProgress may be called twice.
constexpr int kBarWidth = 40;

}   // namespace

Progress StartProgress(int64_t expectedFrames) {
    Progress progress;
    progress.shown = isatty(STDERR_FILENO) == 1;
    // At least 1, since AdvanceProgress divides by it.
    progress.expected = std::max<int64_t>(expectedFrames, 1);
    return progress;
}

void AdvanceProgress(Progress& progress, int64_t frame) {
    if (!progress.shown) return;
    // Capped because a run may outlast the estimate. Frame 42 of 80 gives 52%, and 52 * 40 / 100
    // fills 20 cells.
    int percent = int(std::min<int64_t>(100, frame * 100 / progress.expected));
    if (percent == progress.drawnPercent) return;
    progress.drawnPercent = percent;
    int filled = percent * kBarWidth / 100;
    std::string bar = std::string(size_t(filled), '#') + std::string(size_t(kBarWidth - filled), '.');
    std::fprintf(stderr, "\r[%s] %3d%%  frame %" PRId64, bar.c_str(), percent, frame);
    std::fflush(stderr);
}

void EndProgress(Progress& progress) {
    if (progress.shown && progress.drawnPercent >= 0) std::fputs("\r\033[K", stderr);
    progress.drawnPercent = -1;
}
