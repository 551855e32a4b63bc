// PNGs written on worker threads: compressing a 1280x960 picture takes several frames'
// worth of the show's time, and the frames do not depend on each other.
#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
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
