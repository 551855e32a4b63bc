#include "host/window/pacing.h"

#include <cmath>
#include <cstdint>
#include "pc/crt_clock.h"

namespace {

// A display this close to the CRT's rate is taken as a 70 Hz mode: a monitor's
// "70 Hz" differs from the VGA's 70.086 by less than this.
constexpr double kSameRateShare = 0.005;

bool IsRate(double hz) { return hz > 0 && std::isfinite(hz); }

bool NearCrtRate(double hz) { return std::fabs(hz / kFrameHz - 1.0) < kSameRateShare; }

void StartCount(RefreshCount& count, int64_t dots, int64_t dotsPerFrame) {
    count.originDots = dots;
    count.originFrame = dots / dotsPerFrame;
    count.originShare = double(dots % dotsPerFrame) / double(dotsPerFrame);
}

}   // namespace

PresentPlan PlanPresenting(Pacing pacing, double retraceHz, double displayHz) {
    if (!IsRate(retraceHz)) {
        const bool followDisplay = pacing == Pacing::Display && IsRate(displayHz);
        return PresentPlan{followDisplay ? displayHz : kFrameHz, kRefreshOnPicture, true};
    }
    if (pacing == Pacing::Display || NearCrtRate(retraceHz)) {
        return PresentPlan{retraceHz, retraceHz, true};
    }
    return PresentPlan{kFrameHz, retraceHz, false};
}

// Refresh r comes at r / refreshHz seconds, frame f begins at (f - share) / frameHz.
int64_t FrameForRefresh(const PresentPlan& plan, int64_t refresh, double share) {
    if (plan.framePerRefresh) return refresh;
    return int64_t(std::floor(share + double(refresh) * plan.frameHz / plan.refreshHz));
}

int64_t CrtDotsPerFrame(const PresentPlan& plan) {
    if (!(plan.frameHz > 0)) return kDotsPerFrame;
    return std::llround(double(kDotClockHz) / plan.frameHz);
}

// The refresh that came is the one nearest `dots`: the window wakes a little after it,
// or, when its present returned early, a little before.
RefreshPick PickAfterRefresh(const PresentPlan& plan, RefreshCount& count, int64_t dots, int64_t dotsPerFrame) {
    const double dotsPerRefresh = double(kDotClockHz) / plan.refreshHz;
    const int64_t frameNow = dots / dotsPerFrame;
    int64_t refresh = 0, frame = frameNow;
    if (count.originDots >= 0) {
        refresh = std::llround(double(dots - count.originDots) / dotsPerRefresh);
        frame = count.originFrame + FrameForRefresh(plan, refresh, count.originShare);
    }
    // The frame of a refresh just past has begun; one that has not means the count runs
    // ahead of the display. (Behind it, the rounding above moves it on a refresh.)
    if (count.originDots < 0 || frame > frameNow) {
        StartCount(count, dots, dotsPerFrame);
        refresh = 0;
        frame = frameNow;
    }
    return RefreshPick{frame, count.originDots + std::llround(double(refresh + 1) * dotsPerRefresh)};
}
