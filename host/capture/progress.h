// A progress line on standard error, drawn only when that is a terminal: the bar, the
// frame, the time taken so far and an estimate of what is left of the frames; then the
// stage that follows them (the video's encoding and joining), and at the end the
// completed line with the whole time. A thread of its own redraws the line each second,
// so its clock runs while the frames wait for the video's encoders and while ffmpeg
// joins. The run calls StartProgress once, AdvanceProgress for every frame,
// ProgressStage as each stage after the frames begins, and CompleteProgress when its
// outputs are done, or EndProgress when it fails.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

struct Progress {
    Progress() = default;
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    ~Progress();

    bool shown = false;     // standard error is a terminal
    int64_t expected = 1;   // frames the run is expected to take
    std::chrono::steady_clock::time_point start;
    std::atomic<int64_t> frame = 0;   // the last frame advanced to, read by the ticker
    int64_t drawnPercent = -1;        // the run's own thread's last drawing
    std::thread ticker;
    // The ticker and the run's thread share what follows under the mutex.
    std::mutex mutex;
    std::condition_variable changed;
    bool ending = false;   // the ticker is to stop
    std::string stage;     // the stage running, empty while the frames run
    std::string drawn;     // the line on the terminal, empty when none is
};

void StartProgress(Progress& progress, int64_t expectedFrames);
// Redraws only when the percentage changes (the ticker the seconds), so a frame costs
// next to nothing.
void AdvanceProgress(Progress& progress, int64_t frame);
// `stage` says what runs now that the frames are done ("joining the video").
void ProgressStage(Progress& progress, const std::string& stage);
// Leaves the line completed, with the time the whole run took, and ends it.
void CompleteProgress(Progress& progress);
// Clears the line, for a message in its place.
void EndProgress(Progress& progress);

// The line for `frame` of `expected` at `elapsed` seconds. With a `stage` the frames are
// all done; `done` makes the completed line. Below 100 % until the frames are done.
std::string ProgressLine(int64_t frame, int64_t expected, double elapsed, const std::string& stage, bool done);
