// Running ffmpeg: argument lists per format, the picture pipe, and the sound pass.
#include "host/capture/ffmpeg.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include "host/end_signals.h"
#include "host/output_file.h"
#include "host/path_names.h"
#include "pc/crt_clock.h"

extern char** environ;

namespace {

constexpr char kFfmpeg[] = "ffmpeg";
// The pipe's buffer is asked to hold a quarter of a 4:3 frame.
constexpr int kPipeBytes = 1 << 20;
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

// How long ffmpeg has to end after SIGTERM before it is killed, and how often its end
// is looked for where the system cannot tell it by a descriptor.
constexpr int kGraceMs = 2000;
constexpr int kLookMs = 20;
// The most of ffmpeg's standard error a failure quotes from: its last line.
constexpr size_t kSaidBytes = 4096;

std::string Lower(std::string text) {
    for (char& c : text) c = char(std::tolower(uint8_t(c)));
    return text;
}

// ffmpeg with these arguments; its standard input from `input` when that is not -1.
// It runs in a process group of its own, so that Ctrl+C reaches kretox-capture alone,
// which then ends it; and its standard error goes to a file of memory, which a failure
// quotes and every other end forgets.
bool Spawn(const std::vector<std::string>& args, int input, FfmpegProcess& ffmpeg, std::string& error) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(kFfmpeg));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ffmpeg.said = memfd_create("ffmpeg-said", MFD_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input != -1) posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    if (ffmpeg.said >= 0) posix_spawn_file_actions_adddup2(&actions, ffmpeg.said, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const int code = posix_spawnp(&ffmpeg.process, kFfmpeg, &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (code != 0) {
        ffmpeg.process = -1;
        error = std::string("cannot run ffmpeg: ") + std::strerror(code);
        return false;
    }
    // Its end as a descriptor where the system has them, for a wait that a signal ends.
    ffmpeg.ended = int(syscall(SYS_pidfd_open, ffmpeg.process, 0));
    return true;
}

// The last line ffmpeg wrote on its standard error, if any.
std::string LastSaid(int said) {
    if (said < 0) return {};
    const off_t size = lseek(said, 0, SEEK_END);
    const off_t from = size > off_t(kSaidBytes) ? size - off_t(kSaidBytes) : 0;
    std::string text(size_t(size - from), '\0');
    if (size <= 0 || pread(said, text.data(), text.size(), from) != ssize_t(text.size())) return {};
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const size_t start = text.find_last_of('\n');
    return start == std::string::npos ? text : text.substr(start + 1);
}

void Forget(FfmpegProcess& ffmpeg) {
    if (ffmpeg.ended >= 0) close(ffmpeg.ended);
    if (ffmpeg.said >= 0) close(ffmpeg.said);
    ffmpeg = FfmpegProcess{};
}

// SIGTERM, and SIGKILL if it is still there after the grace time; then it is reaped.
void Stop(FfmpegProcess& ffmpeg) {
    if (ffmpeg.process <= 0) return;
    kill(ffmpeg.process, SIGTERM);
    int status = 0;
    for (int waited = 0; waitpid(ffmpeg.process, &status, WNOHANG) == 0; waited += kLookMs) {
        if (waited >= kGraceMs) {
            kill(ffmpeg.process, SIGKILL);
            while (waitpid(ffmpeg.process, &status, 0) < 0 && errno == EINTR) {}
            break;
        }
        usleep(kLookMs * 1000);
    }
    Forget(ffmpeg);
}

// Waits for ffmpeg to end, in a wait that an end signal ends too (ffmpeg is then
// stopped); false with `error` set unless it ended with exit code 0.
bool Wait(FfmpegProcess& ffmpeg, std::string& error) {
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(ffmpeg.process, &status, WNOHANG);
        if (ended == ffmpeg.process) break;
        if (ended < 0 && errno != EINTR) {
            error = std::string("lost ffmpeg: ") + std::strerror(errno);
            Forget(ffmpeg);
            return false;
        }
        const Readiness ready =
            ffmpeg.ended >= 0 ? WaitUnlessSignalled(ffmpeg.ended, POLLIN, -1) : WaitUnlessSignalled(-1, 0, kLookMs);
        if (ready == Readiness::Signalled) {
            error = EndedBySignal(PeekEndSignal());
            Stop(ffmpeg);
            return false;
        }
    }
    const bool succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!succeeded) {
        error = WIFEXITED(status) ? "ffmpeg failed with exit code " + std::to_string(WEXITSTATUS(status))
                                  : std::string("ffmpeg was ended by ") + strsignal(WTERMSIG(status));
        if (const std::string said = LastSaid(ffmpeg.said); !said.empty()) error += " (it said: " + said + ")";
    }
    Forget(ffmpeg);
    return succeeded;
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
    // The filters run on one thread: the scaling has no threads of its own, and ffmpeg's
    // pool for them, one thread a processor, would only sit beside each chunk's encoder.
    std::vector<std::string> args = QuietArgs();
    Append(args, {"-f", "rawvideo", "-pix_fmt", "rgb24", "-s",
                  std::to_string(sizes.sentWidth) + "x" + std::to_string(sizes.sentHeight), "-framerate", FrameRate(),
                  "-i", "pipe:", "-filter_complex_threads", "1", "-filter_complex", Filters(format, sizes)});
    Append(args, format.pictureArgs);
    Append(args, kSameBytes);
    args.push_back(outputPath);
    bool started = Spawn(args, ends[0], encoder.ffmpeg, error);
    close(ends[0]);
    if (!started) {
        close(ends[1]);
        return false;
    }
    encoder.pipe = ends[1];
    fcntl(encoder.pipe, F_SETPIPE_SZ, kPipeBytes);   // fewer, larger hand-overs; a hint only
    // A wait for an ffmpeg that stops taking frames is one that an end signal ends.
    fcntl(encoder.pipe, F_SETFL, fcntl(encoder.pipe, F_GETFL) | O_NONBLOCK);
    encoder.frameBytes = size_t(sizes.sentWidth) * size_t(sizes.sentHeight) * 3;
    return true;
}

bool WriteVideoFrame(VideoEncoder& encoder, const uint8_t* rgb, std::string& error) {
    std::string why;
    if (WriteAll(encoder.pipe, rgb, encoder.frameBytes, why)) return true;
    // A pipe that broke is an ffmpeg that ended: what it ended with says why.
    if (PeekEndSignal() != 0 || Wait(encoder.ffmpeg, error)) error = "ffmpeg stopped taking frames: " + why;
    return false;
}

bool FinishVideoEncoder(VideoEncoder& encoder, std::string& error) {
    close(encoder.pipe);
    encoder.pipe = -1;
    return Wait(encoder.ffmpeg, error);
}

void AbandonVideoEncoder(VideoEncoder& encoder) {
    if (encoder.pipe != -1) close(encoder.pipe);
    Stop(encoder.ffmpeg);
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
    return Spawn(args, -1, ffmpeg, error) && Wait(ffmpeg, error);
}
