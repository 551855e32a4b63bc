#include "host/capture/ffmpeg_process.h"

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

extern char** environ;

namespace {

constexpr char kFfmpeg[] = "ffmpeg";
// The pipe's buffer is asked to hold a quarter of a 4:3 frame.
constexpr int kPipeBytes = 1 << 20;
// How long ffmpeg has to end after SIGTERM before it is killed, and how often its end
// is looked for where the system cannot tell it by a descriptor.
constexpr int kGraceMs = 2000;
constexpr int kLookMs = 20;
// The most of ffmpeg's standard error a failure quotes from: its last line.
constexpr size_t kSaidBytes = 4096;

}   // namespace

// ffmpeg runs in a process group of its own, so that Ctrl+C reaches kretox-capture
// alone, which then ends it; and its standard error goes to a file of memory, which a
// failure quotes and every other end forgets.
bool SpawnFfmpeg(const std::vector<std::string>& args, int input, FfmpegProcess& ffmpeg, std::string& error) {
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
    pid_t process = -1;
    const int code = posix_spawnp(&process, kFfmpeg, &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (code != 0) {
        ffmpeg.process = -1;
        error = std::string("cannot run ffmpeg: ") + std::strerror(code);
        return false;
    }
    ffmpeg.process = process;
    // Its end as a descriptor where the system has them, for a wait that a signal ends.
    ffmpeg.ended = int(syscall(SYS_pidfd_open, process, 0));
    return true;
}

namespace {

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

}   // namespace

// SIGTERM, and SIGKILL if it is still there after the grace time; then it is reaped.
void StopFfmpeg(FfmpegProcess& ffmpeg) {
    if (ffmpeg.process <= 0) return;
    kill(pid_t(ffmpeg.process), SIGTERM);
    int status = 0;
    for (int waited = 0; waitpid(pid_t(ffmpeg.process), &status, WNOHANG) == 0; waited += kLookMs) {
        if (waited >= kGraceMs) {
            kill(pid_t(ffmpeg.process), SIGKILL);
            while (waitpid(pid_t(ffmpeg.process), &status, 0) < 0 && errno == EINTR) {}
            break;
        }
        usleep(kLookMs * 1000);
    }
    Forget(ffmpeg);
}

bool WaitForFfmpeg(FfmpegProcess& ffmpeg, std::string& error) {
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(pid_t(ffmpeg.process), &status, WNOHANG);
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
            StopFfmpeg(ffmpeg);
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

bool MakeFramePipe(int ends[2], std::string& error) {
    if (pipe2(ends, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe to ffmpeg: ") + std::strerror(errno);
        return false;
    }
    fcntl(ends[1], F_SETPIPE_SZ, kPipeBytes);   // fewer, larger hand-overs; a hint only
    // A wait for an ffmpeg that stops taking frames is one that an end signal ends.
    fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    return true;
}

void ClosePipeEnd(int end) { close(end); }
