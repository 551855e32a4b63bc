// Chunks of the video, each an ffmpeg fed by a worker thread.
#include "host/capture/video_chunks.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include "host/capture/picture_shapes.h"
#include "host/output_file.h"
#include "host/path_names.h"
#include "pc/crt_clock.h"
#include "pc/sound_line.h"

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

// ---- the video a capture writes

namespace {

constexpr size_t kCopyBytes = 1 << 20;

// The video's working files are named by the capture (the list of chunks names them).
std::string ChunkName(const VideoWriter& video) { return std::string(kCaptureName) + video.format->extension; }

bool StartChunk(VideoWriter& video, PendingFiles& files, std::string& error) {
    std::string path;
    return ClaimScratch(files, *video.output, "chunk", path, error, ChunkName(video)) &&
           StartVideoChunk(video.chunks, path, error);
}

// The working file of the video's sound, made at once so that its folder is known to take it.
bool OpenVideoSound(VideoWriter& video, PendingFiles& files, std::string& error) {
    if (!ClaimScratch(files, *video.output, "sound", video.soundPath, error)) return false;
    Output& sound = video.sound;
    sound.descriptor = CreateNewFile(video.soundPath, true);
    if (sound.descriptor < 0) {
        error = CannotWrite(video.output->given, std::strerror(errno));
        return false;
    }
    sound.given = video.output->given;
    sound.seekable = true;
    video.soundStream.stream.output = &sound;
    return true;
}

void CloseVideoSound(VideoWriter& video) {
    if (video.sound.descriptor >= 0) close(video.sound.descriptor);
    video.sound.descriptor = -1;
}

// A finished file's bytes into an output written in place.
bool CopyInto(const std::string& from, const Output& to, std::string& error) {
    const int source = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<uint8_t> piece(kCopyBytes);
    std::string why = source < 0 ? std::strerror(errno) : "";
    for (ssize_t got = 1; why.empty() && got > 0;) {
        got = read(source, piece.data(), piece.size());
        if (got < 0 && errno == EINTR) got = 1;
        else if (got < 0) why = std::strerror(errno);
        else if (got > 0) WriteAll(to.descriptor, piece.data(), size_t(got), why);
    }
    if (source >= 0) close(source);
    if (!why.empty()) error = CannotWrite(to.given, why);
    return why.empty();
}

// The list of the chunks for the joining ffmpeg, beside them.
bool WriteChunkList(VideoWriter& video, PendingFiles& files, std::string& path, std::string& error) {
    if (!ClaimScratch(files, *video.output, "chunks", path, error, std::string(kCaptureName) + ".txt")) return false;
    const std::string list = ChunkList(video.chunks);
    const int descriptor = CreateNewFile(path);
    std::string why = descriptor < 0 ? std::strerror(errno) : "";
    if (descriptor >= 0) {
        WriteAll(descriptor, list.data(), list.size(), why);
        if (close(descriptor) != 0 && why.empty()) why = std::strerror(errno);
    }
    if (!why.empty()) error = CannotWrite(video.output->given, why);
    return why.empty();
}

// ffmpeg writes the finished video to the output's temporary file, or to a working
// file whose bytes then go to an output written in place. A single chunk without sound
// is the video as it is.
bool JoinInto(VideoWriter& video, int64_t lastFrame, uint32_t soundRate, PendingFiles& files, Progress& progress,
              std::string& error) {
    const Output& output = *video.output;
    std::string finished = video.chunks.paths.front();
    const bool withSound = video.soundStream.headerWritten;
    const bool listed = video.format->chunked;
    if (withSound) {
        const uint64_t total = uint64_t(SoundSamplesIn(ClockFrameStart(lastFrame + 1), soundRate));
        if (!WavFinish(video.soundStream, total, kSilentWavRate, error)) return false;
        // Whole now: ffmpeg reads it by its name, and it goes with the working files,
        // which Windows does not remove while they are open.
        const int closing = video.sound.descriptor;
        video.sound.descriptor = -1;
        if (close(closing) != 0) {
            error = CannotWrite(output.given, std::strerror(errno));
            return false;
        }
    }
    if (withSound || listed) {
        std::string pictures = finished;
        if (listed && !WriteChunkList(video, files, pictures, error)) return false;
        if (output.temporary.empty() && !ClaimScratch(files, output, "video", finished, error)) return false;
        if (!output.temporary.empty()) finished = output.temporary;
        const std::string sound = withSound ? video.soundPath : "";
        ProgressStage(progress, withSound ? "joining the chunks and sound" : "joining the chunks");
        if (!JoinVideo(*video.format, pictures, listed, sound, finished, error)) return false;
    } else if (!output.temporary.empty() && std::rename(finished.c_str(), output.temporary.c_str()) != 0) {
        error = CannotWrite(output.given, std::strerror(errno));
        return false;
    }
    return !output.temporary.empty() || CopyInto(finished, output, error);
}

}   // namespace

bool PrepareVideo(VideoWriter& video, const std::string& path, std::string& error) {
    video.format = VideoFormatFor(path);
    if (video.format == nullptr) {
        error = "--video: unknown format of '" + path + "' (use " + VideoExtensions() + ")";
        return false;
    }
    if (!ProgramOnPath("ffmpeg")) {
        error = "--video needs the ffmpeg program, which is not on PATH";
        return false;
    }
    return true;
}

bool StartVideo(VideoWriter& video, const Output* output, Aspect aspect, PendingFiles& files, std::string& error) {
    video.output = output;
    if (output == nullptr) return true;
    if (!video.format->soundArgs.empty() && !OpenVideoSound(video, files, error)) return false;
    video.chunks.format = video.format;
    video.chunks.sizes = VideoSizesFor(aspect);
    video.chunks.aspect = aspect;
    return StartChunk(video, files, error);
}

bool AddVideoPicture(VideoWriter& video, const FrameImage& image, PendingFiles& files, std::string& error) {
    if (video.output == nullptr) return true;
    if (ChunkIsFull(video.chunks) && !StartChunk(video, files, error)) return false;
    return AddVideoFrame(video.chunks, image, error);
}

bool AddVideoSound(VideoWriter& video, uint32_t rate, const int16_t* samples, size_t count, std::string& error) {
    WavStream& sound = video.soundStream;
    if (sound.stream.output == nullptr) return true;
    if (!sound.headerWritten) {
        const uint64_t lead = uint64_t(SoundSamplesIn(SoundOpenedAt(), rate));
        if (!WavAddSilence(sound, rate, lead, error)) return false;
    }
    return WavAddSamples(sound, rate, samples, count, error);
}

bool FinishVideo(VideoWriter& video, int64_t lastFrame, uint32_t soundRate, PendingFiles& files, Progress& progress,
                 std::string& error) {
    if (video.output == nullptr) return true;
    if (!FinishVideoChunks(video.chunks, progress, error) ||
        !JoinInto(video, lastFrame, soundRate, files, progress, error)) {
        return false;
    }
    CloseVideoSound(video);
    return true;
}

void AbandonVideo(VideoWriter& video) {
    AbandonVideoChunks(video.chunks);
    CloseVideoSound(video);
}
