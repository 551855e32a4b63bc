// The video's pictures encoded by several ffmpeg at once. One ffmpeg takes the frames in
// order, reading, enlarging and handing them to the encoder on one thread of its own, and
// that thread, not the encoder, bounds how fast a video is made. So a format whose
// pictures can be joined without encoding them again is cut into chunks of one group of
// pictures each (kFramesPerChunk frames, a key frame first), each chunk encoded by its own
// ffmpeg, fed by a worker thread of ours from a queue that the run fills. The chunks
// are cut at fixed frames and each encoder has a fixed number of threads, so the bytes
// do not depend on how many chunks run at once, nor on the machine. A format that cannot
// be joined so (GIF, APNG) is one chunk as long as the run.
//
// run.cpp calls these on its own thread: StartVideoChunk at the first frame and whenever
// ChunkIsFull, AddVideoFrame for every frame shown, FinishVideoChunks after the run (or
// AbandonVideoChunks after a failure); then JoinVideoChunks or the one chunk's file.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "host/capture/ffmpeg.h"
#include "host/capture/files.h"
#include "host/capture/options.h"
#include "host/capture/progress.h"
#include "host/capture/wav.h"
#include "host/frame_image.h"

// A chunk's length: the encoder's group of pictures, so that each chunk is one group.
constexpr int64_t kFramesPerChunk = kFramesPerKeyFrame;

struct VideoChunk {
    // A frame waiting for the worker; frames that share their video memory share one copy.
    struct Queued {
        FrameImage frame;   // its memory left empty
        std::shared_ptr<const std::vector<uint8_t>> memory;
    };
    std::string path;     // the file ffmpeg writes
    int64_t frames = 0;   // given to it so far
    VideoEncoder encoder;
    std::thread worker;
    std::mutex mutex;                  // guards what follows
    std::condition_variable changed;   // a frame queued, or the chunk closed
    std::deque<Queued> queue;
    bool closed = false;      // no more frames will come
    bool abandoned = false;   // ffmpeg is to be stopped, the rest forgotten
    std::string error;        // the worker's failure
};

struct VideoChunks {
    const VideoFormat* format = nullptr;
    VideoSizes sizes;
    Aspect aspect = Aspect::FourByThree;
    std::deque<std::unique_ptr<VideoChunk>> running;   // oldest first
    std::vector<std::string> paths;                    // every chunk's file, in order
    std::vector<int64_t> lengths;                      // and its frames
    std::shared_ptr<const std::vector<uint8_t>> lastMemory;
};

// Whether the chunk being filled has its frames (so the next frame starts another); true
// before the first.
bool ChunkIsFull(const VideoChunks& chunks);
// Starts a chunk written to `path`, after waiting, when as many run as may, for the oldest
// to end. False with `error` set when that one failed or ffmpeg cannot start.
bool StartVideoChunk(VideoChunks& chunks, const std::string& path, std::string& error);
// Queues the frame for the chunk being filled. False once a chunk has failed.
bool AddVideoFrame(VideoChunks& chunks, const FrameImage& frame, std::string& error);
// Ends every chunk and waits for their ffmpeg, telling the progress line how many are
// left; false with the first failure.
bool FinishVideoChunks(VideoChunks& chunks, Progress& progress, std::string& error);
// Stops every chunk's ffmpeg, forgetting what they said.
void AbandonVideoChunks(VideoChunks& chunks);

// The chunks' list for ffmpeg's concat reader, each named as it is in its folder (the
// list is written beside them) and given its exact length, so that the joined pictures
// keep the CRT's time line.
std::string ChunkList(const VideoChunks& chunks);

// The video a capture writes, from the chunks of its pictures and its sound on the
// show's time line: PrepareVideo while the options are checked, StartVideo before the
// run (the first chunk's ffmpeg, so that one that cannot start fails the capture at
// once), AddVideoPicture and AddVideoSound as the run makes them, FinishVideo after it
// (the chunks joined with the sound into the output), or AbandonVideo. Nothing is done
// for a capture without a video (a null output). False with `error` set.
struct VideoWriter {
    const Output* output = nullptr;
    const VideoFormat* format = nullptr;
    VideoChunks chunks;
    std::string soundPath;   // the sound on the show's time line, a working file
    Output sound;            // that file open
    WavStream soundStream;
};
bool PrepareVideo(VideoWriter& video, const std::string& path, std::string& error);
bool StartVideo(VideoWriter& video, const Output* output, Aspect aspect, PendingFiles& files, std::string& error);
bool AddVideoPicture(VideoWriter& video, const FrameImage& image, PendingFiles& files, std::string& error);
// The video's sound starts with the silence from frame 0 until the line opened.
bool AddVideoSound(VideoWriter& video, uint32_t rate, const int16_t* samples, size_t count, std::string& error);
// `lastFrame`: the run's last; `soundRate`: the line's last, 0 when it made no sound;
// `progress` is told the stages after the frames.
bool FinishVideo(VideoWriter& video, int64_t lastFrame, uint32_t soundRate, PendingFiles& files, Progress& progress,
                 std::string& error);
void AbandonVideo(VideoWriter& video);
