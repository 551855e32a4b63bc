// Video through the ffmpeg program: raw RGB frames are piped to an ffmpeg, which
// enlarges and encodes the pictures (video_chunks.h runs several, a chunk of the video
// each); once the run is over and its sound is known, a last ffmpeg joins the chunks and
// puts the sound beside them without encoding them again.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "host/capture/ffmpeg_process.h"

struct VideoFormat {
    const char* extension;                  // lower case, with the dot
    std::vector<std::string> pictureArgs;   // encoder options for the pictures
    std::vector<std::string> soundArgs;     // encoder options for the sound; empty: none
    const char* filters = nullptr;          // ffmpeg filters after the enlarging, if any
    bool chunked = false;                   // encoded in groups of pictures that join as they are
};

// The encoder's group of pictures: a key frame every so many frames.
constexpr int kFramesPerKeyFrame = 250;
// The H.264 encoder's threads: a fixed number, not the machine's, as its bytes depend on it.
constexpr int kEncoderThreads = 4;

// The pictures' size in the pipe, and the video's, which ffmpeg scales them to.
struct VideoSizes {
    int sentWidth = 0, sentHeight = 0;
    int videoWidth = 0, videoHeight = 0;
};

// The format for a file name by its extension; nullptr when there is none.
const VideoFormat* VideoFormatFor(const std::string& path);
// The extensions known, for messages: ".mp4, .mkv, ...".
std::string VideoExtensions();

struct VideoEncoder {
    FfmpegProcess ffmpeg;
    int pipe = -1;   // ffmpeg's standard input
    size_t frameBytes = 0;
};

bool StartVideoEncoder(VideoEncoder& encoder, const VideoFormat& format, const VideoSizes& sizes,
                       const std::string& outputPath, std::string& error);
bool WriteVideoFrame(VideoEncoder& encoder, const uint8_t* rgb, std::string& error);
// Ends the stream and waits for ffmpeg; false when it failed, or an end signal came
// first (ffmpeg is then stopped).
bool FinishVideoEncoder(VideoEncoder& encoder, std::string& error);
// Stops ffmpeg at once (after a failure elsewhere), forgetting what it said.
void AbandonVideoEncoder(VideoEncoder& encoder);

// The pictures of `pictures` (a list of chunks for ffmpeg's concat reader, when `listed`)
// and, unless `wavPath` is empty, the sound of `wavPath`, into `outputPath`.
bool JoinVideo(const VideoFormat& format, const std::string& pictures, bool listed, const std::string& wavPath,
               const std::string& outputPath, std::string& error);
