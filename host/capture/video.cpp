// Running ffmpeg: argument lists per format, the picture pipe, and the sound pass.
#include "host/capture/video.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

constexpr char kFfmpeg[] = "ffmpeg";
// The pipe's buffer is asked to hold a quarter of a 4:3 frame.
constexpr int kPipeBytes = 1 << 20;
// The show's frame rate as ffmpeg takes it.
constexpr char kFrameRate[] = "70.086";
// GIF delays are counted in hundredths of a second and viewers stretch delays under
// two of them, so a GIF is resampled to 50 frames per second.
constexpr char kGifFilter[] = "fps=50,split[a][b];[a]palettegen[p];[b][p]paletteuse";

// H.264 for flat colours whose palette changes every frame: motion search finds little
// to gain, so the fastest preset; tuned for animation, with CABAC back on, which
// packs the flat areas into a size near veryfast's at a third of its time.
const std::vector<std::string> kH264 = {"-c:v",         "libx264", "-preset", "ultrafast", "-tune",    "animation",
                                        "-x264-params", "cabac=1", "-crf",    "18",        "-pix_fmt", "yuv420p"};
const std::vector<std::string> kAac = {"-c:a", "aac", "-b:a", "160k"};

const VideoFormat kFormats[] = {
    {".mp4", kH264, kAac},
    {".m4v", kH264, kAac},
    {".mov", kH264, kAac},
    {".mkv", kH264, kAac},
    {".webm",
     {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p", "-b:v", "0", "-crf", "30", "-deadline", "realtime", "-cpu-used", "8",
      "-row-mt", "1"},
     {"-c:a", "libopus", "-b:a", "128k"}},
    {".gif", {"-loop", "0"}, {}, kGifFilter},
    {".apng", {"-c:v", "apng", "-plays", "0"}, {}},
};

std::string Lower(std::string text) {
    for (char& c : text) c = char(std::tolower(uint8_t(c)));
    return text;
}

// ffmpeg with these arguments; its standard input from `input` when that is not -1.
bool Spawn(const std::vector<std::string>& args, int input, pid_t& process, std::string& error) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(kFfmpeg));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input != -1) posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    int code = posix_spawnp(&process, kFfmpeg, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (code != 0) {
        error = std::string("cannot run ffmpeg: ") + std::strerror(code);
        return false;
    }
    return true;
}

bool Wait(pid_t process, std::string& error) {
    int status = 0;
    while (waitpid(process, &status, 0) < 0) {
        if (errno != EINTR) {
            error = std::string("lost ffmpeg: ") + std::strerror(errno);
            return false;
        }
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    error = WIFEXITED(status) ? "ffmpeg failed with exit code " + std::to_string(WEXITSTATUS(status))
                              : "ffmpeg was ended by a signal";
    return false;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// The start of every ffmpeg command: only errors on standard error, and the output
// file, a temporary one of ours, overwritten without asking.
std::vector<std::string> QuietArgs() { return {"-hide_banner", "-loglevel", "error", "-y"}; }

}   // namespace

const VideoFormat* VideoFormatFor(const std::string& path) {
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return nullptr;
    std::string extension = Lower(path.substr(dot));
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

bool ProgramOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string directories = path != nullptr ? path : "";
    size_t start = 0;
    while (start <= directories.size()) {
        size_t end = directories.find(':', start);
        if (end == std::string::npos) end = directories.size();
        std::string directory = directories.substr(start, end - start);
        std::string candidate = (directory.empty() ? "." : directory) + "/" + program;
        struct stat status = {};
        if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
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
    if (pipe2(ends, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe to ffmpeg: ") + std::strerror(errno);
        return false;
    }
    std::vector<std::string> args = QuietArgs();
    Append(args, {"-f", "rawvideo", "-pix_fmt", "rgb24", "-s",
                  std::to_string(sizes.sentWidth) + "x" + std::to_string(sizes.sentHeight), "-framerate", kFrameRate,
                  "-i", "pipe:", "-filter_complex", Filters(format, sizes)});
    Append(args, format.pictureArgs);
    args.push_back(outputPath);
    bool started = Spawn(args, ends[0], encoder.process, error);
    close(ends[0]);
    if (!started) {
        close(ends[1]);
        return false;
    }
    encoder.pipe = ends[1];
    fcntl(encoder.pipe, F_SETPIPE_SZ, kPipeBytes);   // fewer, larger hand-overs; a hint only
    encoder.frameBytes = size_t(sizes.sentWidth) * size_t(sizes.sentHeight) * 3;
    return true;
}

bool WriteVideoFrame(VideoEncoder& encoder, const uint8_t* rgb, std::string& error) {
    size_t done = 0;
    while (done < encoder.frameBytes) {
        ssize_t wrote = write(encoder.pipe, rgb + done, encoder.frameBytes - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            error = std::string("ffmpeg stopped taking frames: ") + std::strerror(errno);
            return false;
        }
        done += size_t(wrote);
    }
    return true;
}

bool FinishVideoEncoder(VideoEncoder& encoder, std::string& error) {
    close(encoder.pipe);
    encoder.pipe = -1;
    bool ended = Wait(encoder.process, error);
    encoder.process = -1;
    return ended;
}

void AbandonVideoEncoder(VideoEncoder& encoder) {
    if (encoder.pipe != -1) close(encoder.pipe);
    if (encoder.process != -1) {
        kill(encoder.process, SIGTERM);
        std::string ignored;
        Wait(encoder.process, ignored);
    }
    encoder = VideoEncoder{};
}

bool AddSoundToVideo(const VideoFormat& format, const std::string& picturesPath, const std::string& wavPath,
                     const std::string& outputPath, std::string& error) {
    std::vector<std::string> args = QuietArgs();
    // Standard input is the terminal's here, and ffmpeg would read keys from it.
    Append(args, {"-nostdin", "-i", picturesPath, "-i", wavPath, "-map", "0:v:0", "-map", "1:a:0", "-c:v", "copy"});
    Append(args, format.soundArgs);
    Append(args, {"-shortest", outputPath});
    pid_t process = -1;
    return Spawn(args, -1, process, error) && Wait(process, error);
}
