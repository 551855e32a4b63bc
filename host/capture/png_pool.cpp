// A bounded queue: the run never holds more than a few pictures ahead of the workers.
#include "host/capture/png_pool.h"

#include <algorithm>
#include "host/capture/files.h"
#include "host/png_file.h"

namespace {

// Hands pictures from the run to worker threads through one queue under one mutex. StartPngPool
// must come before QueuePng: without workers the limit is 0 and the wait would not end. The first
// failure stays in the pool and turns later pictures away, while the workers still empty the
// queue.
constexpr unsigned kMostWorkers = 16;
constexpr size_t kQueuedPerWorker = 2;

// An output's descriptor stays open for the capture to finish; a file of the series is
// the pool's own.
bool WriteJob(const PngPool::Job& job, std::string& why) {
    if (job.descriptor >= 0) return WritePngTo(job.descriptor, job.image, why);
    return WritePngFile(job.path, -1, job.image, why);
}

void Work(PngPool& pool) {
    std::unique_lock lock(pool.mutex);
    while (true) {
        pool.changed.wait(lock, [&] { return !pool.jobs.empty() || pool.closing; });
        // Closing alone does not end a worker: what is still queued gets written first.
        if (pool.jobs.empty()) return;
        PngPool::Job job = std::move(pool.jobs.front());
        pool.jobs.pop_front();
        pool.changed.notify_all();
        // Compressing and writing go on unlocked, or the workers would take turns.
        lock.unlock();
        std::string why;
        const bool written = WriteJob(job, why);
        lock.lock();
        if (!written && pool.error.empty()) pool.error = CannotWrite(job.name, why);
    }
}

}   // namespace

void StartPngPool(PngPool& pool) {
    // hardware_concurrency may return 0 when the count is unknown; the clamp still gives one
    // worker.
    unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, kMostWorkers);
    for (unsigned i = 0; i < count; ++i) pool.workers.emplace_back(Work, std::ref(pool));
}

bool QueuePng(PngPool& pool, PngPool::Job job, std::string& error) {
    std::unique_lock lock(pool.mutex);
    // With 4 workers, 8 jobs may wait besides the 4 being written.
    size_t most = kQueuedPerWorker * pool.workers.size();
    pool.changed.wait(lock, [&] { return pool.jobs.size() < most || !pool.error.empty(); });
    if (!pool.error.empty()) {
        error = pool.error;
        return false;
    }
    pool.jobs.push_back(std::move(job));
    pool.changed.notify_all();
    return true;
}

bool FinishPngPool(PngPool& pool, std::string& error) {
    {
        std::lock_guard lock(pool.mutex);
        pool.closing = true;
    }
    pool.changed.notify_all();
    // Joined without the mutex, which each worker needs to finish.
    for (std::thread& worker : pool.workers) worker.join();
    pool.workers.clear();
    if (pool.error.empty()) return true;
    error = pool.error;
    return false;
}
