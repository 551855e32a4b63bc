// The late host's hooks.
#include "tests/late_host/host.h"

#include <thread>
#include <utility>
#include "pc/crt_clock.h"
#include "pc/host_link.h"

namespace {

std::vector<std::chrono::microseconds> Lateness{std::chrono::microseconds(0)};
size_t NextLateness = 0;
std::vector<FrameImage> Frames;

}   // namespace

void StartLateHost(std::vector<std::chrono::microseconds> lateness) {
    Lateness = std::move(lateness);
    NextLateness = 0;
    Frames.clear();
}

const std::vector<FrameImage>& LateHostFrames() { return Frames; }

void HostShowFrame(const ShownFrame& frame) {
    Frames.emplace_back();
    CopyShownFrame(frame, Frames.back());
}

void HostDacLoaded(int, int, const uint8_t*) {}

bool HostIdleUntil(int64_t dots) {
    const auto late = Lateness[NextLateness++ % Lateness.size()];
    const auto away = std::chrono::nanoseconds((dots - ClockDots()) * 1000000000 / kDotClockHz);
    std::this_thread::sleep_for(away + late);
    return true;
}
