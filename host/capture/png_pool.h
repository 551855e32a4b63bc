// The stills a capture writes of the frames shown, and the PNGs written on worker
// threads: compressing a 1280x960 picture takes several frames' worth of the show's
// time, and the frames do not depend on each other.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "host/capture/files.h"
#include "host/capture/options.h"
#include "host/frame_image.h"
#include "host/render.h"

struct PngPool {
    // A PNG into an open descriptor, or into a new file at `path` when that is -1.
    struct Job {
        int descriptor = -1;
        std::string path;
        std::string name;   // what messages call it: the name the user gave
        RgbImage image;
    };
    std::vector<std::thread> workers;
    std::mutex mutex;                  // guards everything below
    std::condition_variable changed;   // a job queued or taken, or the pool closing
    std::deque<Job> jobs;
    bool closing = false;
    std::string error;   // the first failure
};

void StartPngPool(PngPool& pool);
// Waits while the queue is full. False once a PNG has failed (`error` set).
bool QueuePng(PngPool& pool, PngPool::Job job, std::string& error);
// Writes what is queued, stops the workers; false with the first failure.
bool FinishPngPool(PngPool& pool, std::string& error);

// The last still made, reused while the shown frame makes the same picture (text
// screens, mostly).
struct PictureCache {
    bool valid = false;
    FrameImage frame{};   // the frame the picture is of
    RgbImage still;
    bool stillMade = false;
};

// The stills: the --png series and the screenshots, PNGs made by the pool, and the dumps
// of video memory. StartStills before the run (their files claimed, the pool started),
// AddStills for every frame shown, FinishStills after it (every PNG written, and every
// frame asked for shown), or AbandonStills. False with `error` set.
struct StillsWriter {
    const CaptureOptions* options = nullptr;
    // The outputs asked for, claimed before the run.
    std::vector<Output*> screenshots, dumps;
    std::vector<bool> screenshotsDone, dumpsDone;
    PngPool pngs;
    PictureCache cache;
};
bool StartStills(StillsWriter& stills, const CaptureOptions& options, PendingFiles& files, std::string& error);
// After a failure the frame's other stills are still written; `error` is the first.
bool AddStills(StillsWriter& stills, const FrameImage& image, PendingFiles& files, std::string& error);
// `lastFrame`: the run's last, which a frame asked for and never shown is told against.
bool FinishStills(StillsWriter& stills, int64_t lastFrame, std::string& error);
void AbandonStills(StillsWriter& stills);
