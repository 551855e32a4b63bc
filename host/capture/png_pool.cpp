// A bounded queue: the run never holds more than a few pictures ahead of the workers.
#include "host/capture/png_pool.h"

#include <algorithm>
#include "host/capture/picture_shapes.h"
#include "host/capture/files.h"
#include "host/output_file.h"
#include "host/png_file.h"

namespace {

constexpr unsigned kMostWorkers = 16;
constexpr size_t kQueuedPerWorker = 2;

// An output's descriptor stays open for the capture to finish; a file of the series is
// the pool's own.
bool WriteJob(const PngPool::Job& job, std::string& why) {
    // A descriptor of 0 or more marks a claimed output; AddStills gives -1 for a frame of the
    // series, which is written by its path.
    if (job.descriptor >= 0) return WritePngTo(job.descriptor, job.image, why);
    return WritePngFile(job.path, -1, job.image, why);
}

// The loop of one worker thread. The mutex guards the queue, the closing flag and the error, and
// is held except while a picture is being written.
void Work(PngPool& pool) {
    std::unique_lock lock(pool.mutex);
    while (true) {
        pool.changed.wait(lock, [&] { return !pool.jobs.empty() || pool.closing; });
        // Reached with an empty queue only when the pool is closing, so jobs queued before the
        // close are still written.
        if (pool.jobs.empty()) return;
        PngPool::Job job = std::move(pool.jobs.front());
        pool.jobs.pop_front();
        // Producer and workers wait on the same condition; waking just one could pick another
        // worker and leave QueuePng asleep though there is room.
        pool.changed.notify_all();
        // Encoding and writing run without the lock, or the workers would take turns instead of
        // working side by side.
        lock.unlock();
        std::string why;
        const bool written = WriteJob(job, why);
        lock.lock();
        // The first failure stays; the worker goes on with the remaining jobs.
        if (!written && pool.error.empty()) pool.error = CannotWrite(job.name, why);
    }
}

void CacheFrame(PictureCache& cache, const FrameImage& image) {
    // While the picture stays the same, the cached still is kept and a run of equal frames is
    // rendered once.
    if (cache.valid && SamePicture(cache.frame, image)) return;
    cache.valid = true;
    CopyFrameImage(image, cache.frame);   // its buffers kept, and an unwritten memory
    cache.stillMade = false;
}

// Relies on CacheFrame having been called for this image. The reference points into the cache,
// whose still is replaced once a different frame comes.
const RgbImage& Still(StillsWriter& stills, const FrameImage& image) {
    PictureCache& cache = stills.cache;
    if (!cache.stillMade) cache.still = StillPicture(image, stills.options->aspect);
    cache.stillMade = true;
    return cache.still;
}

// The frame's stills are all written whatever fails; the run keeps the first failure.
void NoteFailure(std::string& first, const std::string& error) {
    if (first.empty()) first = error;
}

void QueuePicture(StillsWriter& stills, PngPool::Job job, const FrameImage& image, std::string& failure) {
    std::string error;
    // The job gets its own copy, as a worker may read it after the cache has moved on to another
    // frame.
    job.image = Still(stills, image);
    if (!QueuePng(stills.pngs, std::move(job), error)) NoteFailure(failure, error);
}

// Dumps are written at once on the calling thread and do not pass through the pool.
void WriteDump(const Output& output, const FrameImage& image, std::string& failure) {
    std::string why;
    if (!WriteAll(output.descriptor, image.memory.data(), image.memory.size(), why)) {
        NoteFailure(failure, CannotWrite(output.given, why));
    }
}

bool ClaimFrameFiles(PendingFiles& files, const std::vector<FrameFile>& asked, std::vector<Output*>& claimed,
                     std::string& error) {
    for (const FrameFile& file : asked) {
        // Pushed in the order asked, so claimed[i] belongs to asked[i]; AddStills relies on the
        // shared index.
        claimed.push_back(ClaimOutput(files, file.path, error));
        if (claimed.back() == nullptr) return false;
    }
    return true;
}

// Whether every frame asked for by one option was shown; `error` names the first that was not.
bool AllShown(const std::vector<FrameFile>& files, const std::vector<bool>& done, const char* option, int64_t lastFrame,
              std::string& error) {
    for (size_t i = 0; i < files.size(); ++i) {
        if (done[i]) continue;
        error = std::string(option) + ": frame " + std::to_string(files[i].frame) +
                " was never shown (the run ended at frame " + std::to_string(lastFrame) + ")";
        return false;
    }
    return true;
}

bool CheckFramesShown(const StillsWriter& stills, int64_t lastFrame, std::string& error) {
    const CaptureOptions& options = *stills.options;
    return AllShown(options.screenshots, stills.screenshotsDone, "--screenshot", lastFrame, error) &&
           AllShown(options.dumps, stills.dumpsDone, "--dump", lastFrame, error);
}

}   // namespace

void StartPngPool(PngPool& pool) {
    // hardware_concurrency may return 0 when the count is unknown, which becomes one worker; 64
    // becomes 16.
    unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, kMostWorkers);
    // The workers hold a reference to the pool, so it must stay in place until FinishPngPool has
    // joined them.
    for (unsigned i = 0; i < count; ++i) pool.workers.emplace_back(Work, std::ref(pool));
}

bool QueuePng(PngPool& pool, PngPool::Job job, std::string& error) {
    std::unique_lock lock(pool.mutex);
    size_t most = kQueuedPerWorker * pool.workers.size();
    // Blocks while the queue is full, at 8 jobs for 4 workers. An error ends the wait too, so a
    // failed write is reported by a later call. Without workers the limit is 0 and the wait would
    // not end, so StartPngPool must come first.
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
        // Set under the lock, so a worker that has just found nothing to do cannot miss the change
        // before it starts to wait.
        pool.closing = true;
    }
    pool.changed.notify_all();
    // Joined with the mutex released, since the workers need it to empty the queue. Afterwards the
    // error can be read without it.
    for (std::thread& worker : pool.workers) worker.join();
    pool.workers.clear();
    if (pool.error.empty()) return true;
    error = pool.error;
    return false;
}

bool StartStills(StillsWriter& stills, const CaptureOptions& options, PendingFiles& files, std::string& error) {
    // Only the address is kept: the options must outlive the writer, and their lists must not
    // change, as the done flags are sized from them.
    stills.options = &options;
    stills.screenshotsDone.assign(options.screenshots.size(), false);
    stills.dumpsDone.assign(options.dumps.size(), false);
    if (!options.pngDirectory.empty() && !ClaimSeries(files, options.pngDirectory, error)) return false;
    if (!ClaimFrameFiles(files, options.screenshots, stills.screenshots, error) ||
        !ClaimFrameFiles(files, options.dumps, stills.dumps, error)) {
        return false;
    }
    // Dumps alone need no workers; finishing a pool that was not started joins nothing and
    // succeeds.
    if (!options.pngDirectory.empty() || !options.screenshots.empty()) StartPngPool(stills.pngs);
    return true;
}

bool AddStills(StillsWriter& stills, const FrameImage& image, PendingFiles& files, std::string& error) {
    CacheFrame(stills.cache, image);
    const CaptureOptions& options = *stills.options;
    Series& series = files.series;
    std::string failure;
    // With --every 10 the series holds frames 0, 10, 20 and so on, keeping their own numbers in
    // the file names.
    if (!series.directory.empty() && image.number % options.every == 0) {
        series.frames.push_back(image.number);
        QueuePicture(stills, {-1, SeriesFile(series, image.number), SeriesName(series, image.number), {}}, image,
                     failure);
    }
    for (size_t i = 0; i < options.screenshots.size(); ++i) {
        // The flag lets each request be written once, even if a frame number comes again. Two
        // requests for the same frame both get their file from the one cached still.
        if (options.screenshots[i].frame != image.number || stills.screenshotsDone[i]) continue;
        QueuePicture(stills, {stills.screenshots[i]->descriptor, "", stills.screenshots[i]->given, {}}, image, failure);
        stills.screenshotsDone[i] = true;
    }
    for (size_t i = 0; i < options.dumps.size(); ++i) {
        if (options.dumps[i].frame != image.number || stills.dumpsDone[i]) continue;
        WriteDump(*stills.dumps[i], image, failure);
        stills.dumpsDone[i] = true;
    }
    if (failure.empty()) return true;
    error = failure;
    return false;
}

bool FinishStills(StillsWriter& stills, int64_t lastFrame, std::string& error) {
    // The pool is finished first, so its threads are joined in either case and a failed write is
    // reported ahead of a frame that was never shown.
    return FinishPngPool(stills.pngs, error) && CheckFramesShown(stills, lastFrame, error);
}

void AbandonStills(StillsWriter& stills) {
    std::string ignored;
    // Needed on a failed run too: destroying a std::thread that was not joined ends the program.
    // Pictures still queued are written before the join returns.
    FinishPngPool(stills.pngs, ignored);
}
