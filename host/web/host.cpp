// The page host: the PC's hooks, and one run of the program on the page's thread.
#include "host/web/host.h"

#include <emscripten/emscripten.h>
#include "host/text_screen.h"
#include "host/web/script.h"
#include "pc/console.h"
#include "pc/crt_clock.h"
#include "pc/host_link.h"
#include "pc/machine.h"

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;

RecentFrames Recent;   // what HostShowFrame kept

// The show's counters at the start of the recent frames, a ring by frame number.
constexpr int kCountedFrames = 16;
struct CountedFrame {
    int64_t number = -1;
    ShowCounters counters;
};
CountedFrame Counted[kCountedFrames];

// The instant of the page's clock at which the PC's time reads `dots`.
double PageInstantOf(int64_t dots) {
    return emscripten_get_now() + double(dots - ClockDots()) * kMillisecondsPerSecond / double(kDotClockHz);
}

}   // namespace

void HostShowFrame(const ShownFrame& frame) {
    KeepFrame(Recent, frame);
    Counted[frame.number % kCountedFrames] = CountedFrame{frame.number, ShowCountersNow()};
}

void HostDacLoaded(int, int, const uint8_t*) {}

// An animation frame shows the newest frame kept by its instant; one that looks the same
// serves as well as the frame itself.
int64_t HostNextFrameNeeded(const ShownFrame& shown) { return NextDifferentFrame(shown); }

bool HostIdleUntil(int64_t dots) {
    page_idle(PageInstantOf(dots));
    return true;
}

const RecentFrames& PageRecentFrames() { return Recent; }

std::optional<ShowCounters> PageCountersOf(int64_t number) {
    const CountedFrame& counted = Counted[number % kCountedFrames];
    if (number < 0 || counted.number != number) return std::nullopt;
    return counted.counters;
}

int64_t PcDotsAt(double instant) {
    const double sinceMs = emscripten_get_now() - instant;
    return ClockDots() - int64_t(sinceMs * double(kDotClockHz) / kMillisecondsPerSecond);
}

void StartPageRun() {
    MachineSettings settings;
    settings.realTime = true;
    MachineReset(settings);
}

int EndPageRun(int exitCode) {
    // The screen the program left is shown from the next frame start on.
    ClockWaitUntil(ClockFrameStart(ClockFrame() + 1));
    PrintTextScreen(ConsoleLines());   // standard output is the browser's console
    page_program_ended(exitCode);
    return exitCode;
}
