/*
 * Keeps one terminal line up to date from two threads, the run's own and a ticker, which both
 * build the text from the shared state and write it with the mutex held. StartProgress comes
 * first, as it sets the values the ticker reads. Both ways of ending join the ticker before their
 * last write, so it cannot draw over that. When standard error is no terminal, no thread starts
 * and nothing is written.
 */
#include "host/capture/progress.h"
#include "host/capture/terminal_width.h"

#include <unistd.h>
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kBarWidth = 20;
constexpr size_t kColumnsUntold = 80;
// The estimate waits for this much of the run: the first frames (the menu, the fade-in)
// say little of the pace.
constexpr double kEstimateAfterSeconds = 1.0;
constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
constexpr auto kTick = std::chrono::seconds(1);

// 0:07, 12:34, 1:02:03
std::string Duration(double seconds) {
    const int64_t whole = std::max<int64_t>(0, int64_t(seconds));
    char text[32];
    if (whole >= kSecondsPerHour) {
        std::snprintf(text, sizeof text, "%" PRId64 ":%02d:%02d", whole / kSecondsPerHour,
                      int(whole / kSecondsPerMinute % kSecondsPerMinute), int(whole % kSecondsPerMinute));
    } else {
        std::snprintf(text, sizeof text, "%d:%02d", int(whole / kSecondsPerMinute), int(whole % kSecondsPerMinute));
    }
    return text;
}

double Elapsed(const Progress& progress) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - progress.start).count();
}

// The terminal's width, asked each time, as the window may be resized.
size_t Columns() {
    const size_t columns = ErrorTerminalColumns();
    return columns == 0 ? kColumnsUntold : columns;
}

// Called with the mutex held. The line is cut short of the terminal's last column: a
// line that wrapped would not be drawn over by the next.
void Draw(Progress& progress, std::string line) {
    line.resize(std::min(line.size(), Columns() - 1));
    // An unchanged line costs no write, so both threads may ask for a drawing freely.
    if (line == progress.drawn) return;
    progress.drawn = line;
    std::fprintf(stderr, "\r%s\033[K", line.c_str());
    std::fflush(stderr);
}

// The line as it is now, the frames' seconds whole so it changes once a second.
std::string LineNow(const Progress& progress) {
    const double elapsed = Elapsed(progress);
    return ProgressLine(progress.frame, progress.expected, progress.stage.empty() ? std::floor(elapsed) : elapsed,
                        progress.stage, false);
}

// The wait releases the mutex, so the run's thread can draw between ticks. A spurious wake-up only
// repeats a drawing.
void Tick(Progress& progress) {
    std::unique_lock lock(progress.mutex);
    while (!progress.ending) {
        Draw(progress, LineNow(progress));
        progress.changed.wait_for(lock, kTick);
    }
}

// The flag is set under the mutex so that the ticker cannot miss it between its check and its
// wait. The lock is released before the join, because the ticker needs it to leave the wait. A
// second call finds nothing to join.
void StopTicker(Progress& progress) {
    {
        std::lock_guard lock(progress.mutex);
        progress.ending = true;
    }
    progress.changed.notify_all();
    if (progress.ticker.joinable()) progress.ticker.join();
}

}   // namespace

std::string ProgressLine(int64_t frame, int64_t expected, double elapsed, const std::string& stage, bool done) {
    const bool framesDone = !stage.empty() || done;
    // Frame 250 of an expected 200 would give 125, and is held at 99.
    const int percent =
        framesDone ? 100 : int(std::clamp<int64_t>(frame * 100 / std::max<int64_t>(expected, 1), 0, 99));
    // Rounds down: 99 % fills 19 of the 20 cells, so the last one waits for 100 %.
    const int filled = percent * kBarWidth / 100;
    std::string line = "[" + std::string(size_t(filled), '#') + std::string(size_t(kBarWidth - filled), '.') + "] ";
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%3d%%  ", percent);
    line += numbers;
    // A stage's line leaves the frame out, to keep room for the stage.
    if (stage.empty()) line += "frame " + std::to_string(frame) + "  ";
    if (done) return line + "done in " + Duration(elapsed);
    line += Duration(elapsed) + " elapsed";
    if (!stage.empty()) return line + ", " + stage;
    if (elapsed >= kEstimateAfterSeconds && frame > 0 && frame < expected) {
        // The pace so far, carried on: 100 of 400 frames in 5 seconds leave 5 * 300 / 100, or 15
        // seconds. Rounding up keeps it from saying 0:00 while frames remain.
        line += ", about " + Duration(std::ceil(elapsed * double(expected - frame) / double(frame))) + " left";
    }
    return line;
}

Progress::~Progress() { StopTicker(*this); }

void StartProgress(Progress& progress, int64_t expectedFrames) {
    progress.shown = isatty(STDERR_FILENO) == 1;
    progress.expected = std::max<int64_t>(expectedFrames, 1);
    progress.start = std::chrono::steady_clock::now();
    // Started last, since the ticker reads `expected` and `start` at once.
    if (progress.shown) progress.ticker = std::thread(Tick, std::ref(progress));
}

void AdvanceProgress(Progress& progress, int64_t frame) {
    progress.frame = frame;
    if (!progress.shown) return;
    const int64_t percent = frame * 100 / progress.expected;
    // Not clamped as the line's own percentage is, so a run past its expected length still redraws
    // as this grows.
    if (percent == progress.drawnPercent) return;
    progress.drawnPercent = percent;
    std::lock_guard lock(progress.mutex);
    Draw(progress, LineNow(progress));
}

void ProgressStage(Progress& progress, const std::string& stage) {
    // An empty stage would read as frames still running.
    if (!progress.shown || stage.empty()) return;
    std::lock_guard lock(progress.mutex);
    progress.stage = stage;
    Draw(progress, LineNow(progress));
}

void CompleteProgress(Progress& progress) {
    StopTicker(progress);
    if (!progress.shown) return;
    std::lock_guard lock(progress.mutex);
    Draw(progress, ProgressLine(progress.frame, progress.expected, Elapsed(progress), "", true));
    std::fputc('\n', stderr);
    // With this empty, a later EndProgress leaves the completed line alone.
    progress.drawn.clear();
}

void EndProgress(Progress& progress) {
    StopTicker(progress);
    std::lock_guard lock(progress.mutex);
    if (progress.shown && !progress.drawn.empty()) std::fputs("\r\033[K", stderr);
    progress.drawn.clear();
}
