#include "host/presenter.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include "pc/crt_clock.h"

namespace {

// A display this close to the CRT's rate is taken as a 70 Hz mode: a monitor's
// "70 Hz" differs from the VGA's 70.086 by less than this.
constexpr double kSameRateShare = 0.005;

bool NearCrtRate(double hz) { return std::fabs(hz / kFrameHz - 1.0) < kSameRateShare; }

}   // namespace

PresentPlan PlanPresenting(Pacing pacing, double displayHz) {
    if (!(displayHz > 0) || !std::isfinite(displayHz)) {
        return PresentPlan{kFrameHz, kRefreshOnPicture, true};
    }
    if (pacing == Pacing::Display || NearCrtRate(displayHz)) {
        return PresentPlan{displayHz, displayHz, true};
    }
    return PresentPlan{kFrameHz, displayHz, false};
}

// The newest frame begun by the refresh's instant: refresh r comes at r / refreshHz
// seconds, frame f begins at f / frameHz.
int64_t FrameForRefresh(const PresentPlan& plan, int64_t refresh) {
    if (plan.framePerRefresh) return refresh;
    return int64_t(std::floor(double(refresh) * plan.frameHz / plan.refreshHz));
}

int64_t CrtDotsPerFrame(const PresentPlan& plan) {
    if (!(plan.frameHz > 0)) return kDotsPerFrame;
    return std::llround(double(kDotClockHz) / plan.frameHz);
}

bool ParsePacing(const char* text, Pacing& pacing) {
    if (!text || !*text || std::strcmp(text, "exact") == 0) {
        pacing = Pacing::Exact;
        return true;
    }
    if (std::strcmp(text, "display") == 0) {
        pacing = Pacing::Display;
        return true;
    }
    return false;
}
