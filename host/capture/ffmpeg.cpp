// Running ffmpeg: argument lists per format, the picture pipe, and the sound pass.
#include "host/capture/ffmpeg.h"

#include <cstdlib>
#include <cstring>
#include "host/capture/ffmpeg_process.h"
#include "host/end_signals.h"
#include "host/output_file.h"
#include "host/path_names.h"
#include "pc/crt_clock.h"

namespace {

// GIF delays are counted in hundredths of a second and viewers stretch delays under
// two of them, so a GIF is resampled to 50 frames per second.
constexpr char kGifFilter[] = "fps=50,split[a][b];[a]palettegen[p];[b][p]paletteuse";

// H.264 for flat colours whose palette changes every frame: motion search finds little
// to gain, so the fastest preset; tuned for animation, with CABAC back on, which
// packs the flat areas into a size near veryfast's at a third of its time. This preset
// looks at no frames ahead, so none are held for it (sync-lookahead=0: the same bytes,
// less memory for the chunks' encoders side by side).
const std::vector<std::string> kH264 = {"-c:v",         "libx264",
                                        "-preset",      "ultrafast",
                                        "-tune",        "animation",
                                        "-x264-params", "cabac=1:sync-lookahead=0",
                                        "-crf",         "18",
                                        "-pix_fmt",     "yuv420p",
                                        "-g",           std::to_string(kFramesPerKeyFrame),
                                        "-threads",     std::to_string(kEncoderThreads)};
const std::vector<std::string> kAac = {"-c:a", "aac", "-b:a", "160k"};

const VideoFormat kFormats[] = {
    {".mp4", kH264, kAac, nullptr, true},
    {".m4v", kH264, kAac, nullptr, true},
    {".mov", kH264, kAac, nullptr, true},
    {".mkv", kH264, kAac, nullptr, true},
    {".webm",
     {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p", "-b:v", "0", "-crf", "30", "-deadline", "realtime", "-cpu-used", "8",
      "-row-mt", "1", "-g", std::to_string(kFramesPerKeyFrame)},
     {"-c:a", "libopus", "-b:a", "128k"},
     nullptr,
     true},
    {".gif", {"-loop", "0"}, {}, kGifFilter},
    {".apng", {"-c:v", "apng", "-plays", "0"}, {}},
};

// The muxers' own random or dated fields (Matroska's segment UID, for one) left out, so
// the same run writes the same bytes.
const std::vector<std::string> kSameBytes = {"-fflags", "+bitexact"};

std::string Lower(std::string text) {
    for (char& c : text) c = char(std::tolower(uint8_t(c)));
    return text;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// The show's frame rate as ffmpeg takes it: the CRT's exact rational, dots a second over
// dots a frame, since a rounded one drifts from the sound (70.086 by 16 ms an hour).
std::string FrameRate() { return std::to_string(kDotClockHz) + "/" + std::to_string(kDotsPerFrame); }

// The start of every ffmpeg command: only errors on standard error, and the output
// file, a temporary one of ours, overwritten without asking.
std::vector<std::string> QuietArgs() { return {"-hide_banner", "-loglevel", "error", "-y"}; }

}   // namespace

const VideoFormat* VideoFormatFor(const std::string& path) {
    const std::string extension = Lower(ExtensionOf(path));
    for (const VideoFormat& format : kFormats) {
        if (extension == format.extension) return &format;
    }
    return nullptr;
}

std::string VideoExtensions() {
    std::string list;
    for (const VideoFormat& format : kFormats) list += (list.empty() ? "" : ", ") + std::string(format.extension);
    return list;
}

// The pictures come at the size they are sent, and ffmpeg enlarges them to the
// video's with sharp pixels, before its own filters.
std::string Filters(const VideoFormat& format, const VideoSizes& sizes) {
    std::string filters =
        "[0:v]scale=" + std::to_string(sizes.videoWidth) + ":" + std::to_string(sizes.videoHeight) + ":flags=neighbor";
    if (format.filters != nullptr) filters += std::string(",") + format.filters;
    return filters;
}

bool StartVideoEncoder(VideoEncoder& encoder, const VideoFormat& format, const VideoSizes& sizes,
                       const std::string& outputPath, std::string& error) {
    int ends[2];
    if (!MakeFramePipe(ends, error)) return false;
    // The filters run on one thread: the scaling has no threads of its own, and ffmpeg's
    // pool for them, one thread a processor, would only sit beside each chunk's encoder.
    std::vector<std::string> args = QuietArgs();
    Append(args, {"-f", "rawvideo", "-pix_fmt", "rgb24", "-s",
                  std::to_string(sizes.sentWidth) + "x" + std::to_string(sizes.sentHeight), "-framerate", FrameRate(),
                  "-i", "pipe:", "-filter_complex_threads", "1", "-filter_complex", Filters(format, sizes)});
    Append(args, format.pictureArgs);
    Append(args, kSameBytes);
    args.push_back(outputPath);
    const bool started = SpawnFfmpeg(args, ends[0], encoder.ffmpeg, error);
    ClosePipeEnd(ends[0]);
    if (!started) {
        ClosePipeEnd(ends[1]);
        return false;
    }
    encoder.pipe = ends[1];
    encoder.frameBytes = size_t(sizes.sentWidth) * size_t(sizes.sentHeight) * 3;
    return true;
}

bool WriteVideoFrame(VideoEncoder& encoder, const uint8_t* rgb, std::string& error) {
    std::string why;
    if (WriteAll(encoder.pipe, rgb, encoder.frameBytes, why)) return true;
    // A pipe that broke is an ffmpeg that ended: what it ended with says why.
    if (PeekEndSignal() != 0 || WaitForFfmpeg(encoder.ffmpeg, error)) error = "ffmpeg stopped taking frames: " + why;
    return false;
}

bool FinishVideoEncoder(VideoEncoder& encoder, std::string& error) {
    ClosePipeEnd(encoder.pipe);
    encoder.pipe = -1;
    return WaitForFfmpeg(encoder.ffmpeg, error);
}

void AbandonVideoEncoder(VideoEncoder& encoder) {
    if (encoder.pipe != -1) ClosePipeEnd(encoder.pipe);
    StopFfmpeg(encoder.ffmpeg);
    encoder = VideoEncoder{};
}

bool JoinVideo(const VideoFormat& format, const std::string& pictures, bool listed, const std::string& wavPath,
               const std::string& outputPath, std::string& error) {
    std::vector<std::string> args = QuietArgs();
    // Standard input is the terminal's here, and ffmpeg would read keys from it. The
    // list names only the chunks, by names of the capture's own, beside it.
    args.push_back("-nostdin");
    if (listed) Append(args, {"-f", "concat", "-safe", "0"});
    Append(args, {"-i", pictures});
    if (!wavPath.empty()) Append(args, {"-i", wavPath, "-map", "0:v:0", "-map", "1:a:0"});
    Append(args, {"-c:v", "copy"});
    if (!wavPath.empty()) Append(args, format.soundArgs);
    Append(args, kSameBytes);
    if (!wavPath.empty()) args.push_back("-shortest");
    args.push_back(outputPath);
    FfmpegProcess ffmpeg;
    return SpawnFfmpeg(args, -1, ffmpeg, error) && WaitForFfmpeg(ffmpeg, error);
}
