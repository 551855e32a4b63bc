// The late host's hooks.
#include "tests/late_host/host.h"

#include <thread>
#include "pc/crt_clock.h"
#include "pc/host_link.h"

namespace {

// Frames and DotsLate grow together, one entry per shown frame, so an index into one fits the
// other.
LateHost Settings;
size_t NextLateness = 0;
int Idles = 0;
std::vector<FrameImage> Frames;
std::vector<int64_t> DotsLate;

}   // namespace

void StartLateHost(const LateHost& host) {
    Settings = host;
    NextLateness = 0;
    Idles = 0;
    Frames.clear();
    DotsLate.clear();
}

const std::vector<FrameImage>& LateHostFrames() { return Frames; }
const std::vector<int64_t>& LateHostDotsLate() { return DotsLate; }
int LateHostIdles() { return Idles; }

void HostShowFrame(const ShownFrame& frame) {
    Frames.emplace_back();
    CopyShownFrame(frame, Frames.back());
    DotsLate.push_back(ClockDots() - ClockFrameStart(frame.number));
}

void HostDacLoaded(int, int, const uint8_t*) {}

// The next multiple of needEvery after the shown frame, never that frame itself: with 8, frames 0
// to 7 give 8 and frame 8 gives 16. needEvery must not be 0.
int64_t HostNextFrameNeeded(const ShownFrame& shown) {
    return (shown.number / Settings.needEvery + 1) * Settings.needEvery;
}

bool HostIdleUntil(int64_t dots) {
    ++Idles;
    if (Settings.clockSleeps) return false;
    // Only waits slept here take a turn, so {0, 300 us} alternates between them; the list must not
    // be empty.
    const auto late = Settings.lateness[NextLateness++ % Settings.lateness.size()];
    const auto away = std::chrono::nanoseconds((dots - ClockDots()) * 1000000000 / kDotClockHz);
    std::this_thread::sleep_for(away + late);
    return true;
}
