// Chunks of the video, each an ffmpeg fed by a worker thread.
#include "host/capture/video_chunks.h"

#include <algorithm>
#include "host/capture/pictures.h"
#include "host/path_names.h"
#include "pc/crt_clock.h"

namespace {

// Each encoder has kEncoderThreads, which wait on each other's rows much of the time;
// one chunk per two processors keeps the processors busy (with one per three, the last
// chunk of a 20 s video ran alone after the others, and the video took a third longer).
constexpr unsigned kProcessorsPerChunk = 2;
constexpr unsigned kMostChunksAtOnce = 8;

constexpr int64_t kMicrosecondsPerSecond = 1000000;

unsigned ChunksAtOnce(const VideoFormat& format) {
    if (!format.chunked) return 1;
    return std::clamp(std::thread::hardware_concurrency() / kProcessorsPerChunk, 1u, kMostChunksAtOnce);
}

// The worker's last picture, made again only when a frame's picture differs.
struct WorkerPicture {
    bool valid = false;
    FrameImage frame{};
    RgbImage picture;
};

const RgbImage& PictureOf(WorkerPicture& made, const VideoChunk::Queued& queued, Aspect aspect) {
    FrameImage next = queued.frame;
    next.memory = *queued.memory;
    if (!made.valid || !SamePicture(made.frame, next)) {
        made.picture = VideoPicture(next, aspect);
        made.valid = true;
    }
    made.frame = std::move(next);
    return made.picture;
}

// Takes the chunk's frames as they are queued and writes their pictures to its ffmpeg,
// until the chunk is closed and empty, or abandoned.
void Work(VideoChunk& chunk, Aspect aspect) {
    WorkerPicture made;
    std::string error;
    bool failed = false;
    std::unique_lock lock(chunk.mutex);
    for (;;) {
        chunk.changed.wait(lock, [&] { return !chunk.queue.empty() || chunk.closed || chunk.abandoned; });
        if (chunk.abandoned || chunk.queue.empty()) break;
        VideoChunk::Queued queued = std::move(chunk.queue.front());
        chunk.queue.pop_front();
        lock.unlock();
        failed = !WriteVideoFrame(chunk.encoder, PictureOf(made, queued, aspect).rgb.data(), error);
        lock.lock();
        if (failed) break;
    }
    const bool abandoned = chunk.abandoned;
    lock.unlock();
    if (abandoned || failed) {
        AbandonVideoEncoder(chunk.encoder);
    } else {
        failed = !FinishVideoEncoder(chunk.encoder, error);
    }
    lock.lock();
    if (failed && !abandoned) chunk.error = error;
}

void Close(VideoChunk& chunk) {
    {
        std::lock_guard lock(chunk.mutex);
        chunk.closed = true;
    }
    chunk.changed.notify_all();
}

// Waits for the oldest chunk to end and forgets it; false with its failure.
bool EndOldest(VideoChunks& chunks, std::string& error) {
    std::unique_ptr<VideoChunk> chunk = std::move(chunks.running.front());
    chunks.running.pop_front();
    Close(*chunk);
    chunk->worker.join();
    if (chunk->error.empty()) return true;
    error = chunk->error;
    return false;
}

// The instant a frame starts, in whole microseconds (the concat reader's unit), from the
// exact rational so that rounding never adds up over the chunks.
int64_t FrameStartMicroseconds(int64_t frame) {
    const int64_t dots = frame * kDotsPerFrame;
    return (dots * kMicrosecondsPerSecond + kDotClockHz / 2) / kDotClockHz;
}

std::string Seconds(int64_t microseconds) {
    std::string fraction = std::to_string(microseconds % kMicrosecondsPerSecond);
    return std::to_string(microseconds / kMicrosecondsPerSecond) + "." + std::string(6 - fraction.size(), '0') +
           fraction;
}

}   // namespace

bool ChunkIsFull(const VideoChunks& chunks) {
    if (chunks.running.empty()) return true;
    return chunks.format->chunked && chunks.running.back()->frames >= kFramesPerChunk;
}

bool StartVideoChunk(VideoChunks& chunks, const std::string& path, std::string& error) {
    if (!chunks.running.empty()) Close(*chunks.running.back());
    while (chunks.running.size() >= ChunksAtOnce(*chunks.format)) {
        if (!EndOldest(chunks, error)) return false;
    }
    auto chunk = std::make_unique<VideoChunk>();
    if (!StartVideoEncoder(chunk->encoder, *chunks.format, chunks.sizes, path, error)) return false;
    chunk->worker = std::thread(Work, std::ref(*chunk), chunks.aspect);
    chunks.paths.push_back(path);
    chunks.lengths.push_back(0);
    chunks.running.push_back(std::move(chunk));
    return true;
}

bool AddVideoFrame(VideoChunks& chunks, const FrameImage& frame, std::string& error) {
    VideoChunk& chunk = *chunks.running.back();
    if (chunks.lastMemory == nullptr || *chunks.lastMemory != frame.memory) {
        chunks.lastMemory = std::make_shared<const std::vector<uint8_t>>(frame.memory);
    }
    VideoChunk::Queued queued{FrameImage{frame.number, frame.mode, {}, frame.dac, frame.cursorRow, frame.cursorColumn},
                              chunks.lastMemory};
    {
        std::lock_guard lock(chunk.mutex);
        if (!chunk.error.empty()) {
            error = chunk.error;
            return false;
        }
        chunk.queue.push_back(std::move(queued));
    }
    chunk.changed.notify_all();
    ++chunk.frames;
    ++chunks.lengths.back();
    return true;
}

bool FinishVideoChunks(VideoChunks& chunks, Progress& progress, std::string& error) {
    bool finished = true;
    while (!chunks.running.empty()) {
        const size_t left = chunks.running.size();
        ProgressStage(progress, "encoding, " + std::to_string(left) + (left == 1 ? " chunk" : " chunks") + " left");
        std::string failure;
        if (!EndOldest(chunks, failure) && finished) {
            error = failure;
            finished = false;
        }
    }
    return finished;
}

void AbandonVideoChunks(VideoChunks& chunks) {
    for (std::unique_ptr<VideoChunk>& chunk : chunks.running) {
        {
            std::lock_guard lock(chunk->mutex);
            chunk->abandoned = true;
        }
        chunk->changed.notify_all();
    }
    for (std::unique_ptr<VideoChunk>& chunk : chunks.running) chunk->worker.join();
    chunks.running.clear();
}

std::string ChunkList(const VideoChunks& chunks) {
    std::string list = "ffconcat version 1.0\n";
    int64_t start = 0;
    for (size_t i = 0; i < chunks.paths.size(); ++i) {
        const int64_t end = start + chunks.lengths[i];
        list += "file '" + BaseName(chunks.paths[i]) + "'\n";
        list += "duration " + Seconds(FrameStartMicroseconds(end) - FrameStartMicroseconds(start)) + "\n";
        start = end;
    }
    return list;
}
