/*
 * Starts ffmpeg as a child process, waits for it or ends it, and turns its failures into one-line
 * messages. A caller makes a pipe and spawns ffmpeg with one end as its input. It then either
 * waits, which yields success or an error, or stops the process. The FfmpegProcess record carries
 * the process handle and the descriptor of a temporary file holding ffmpeg's standard error. Both
 * stay open until the wait or the stop releases them.
 */
#include "host/capture/ffmpeg_process.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <cerrno>
#include <cstring>
#include "host/end_signals.h"

namespace {

constexpr unsigned kPipeBytes = 1 << 20;   // a quarter of a 4:3 frame
constexpr DWORD kLookMs = 20;              // how often a wait looks for an end signal
constexpr size_t kSaidBytes = 4096;        // the most of ffmpeg's standard error quoted

// One argument as the C runtime's parser reads it back: quoted, its quotes escaped,
// and the backslashes before a quote doubled.
void AppendQuoted(std::string& line, const std::string& arg) {
    line += '"';
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Before a quote, n backslashes become 2n + 1: the input a\"b has one, so three are
        // written ahead of the quote. Before any other character they stay as they are.
        line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, '\\');
    line += '"';
}

// The caller closes the inheritable duplicate; nullptr means that none could be made.
HANDLE Inheritable(HANDLE handle) {
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
        return nullptr;
    }
    return copy;
}

// A file that is gone once closed, for what ffmpeg says on its standard error.
int SaidFile() {
    char folder[MAX_PATH + 1], name[MAX_PATH + 1];
    if (GetTempPathA(sizeof folder, folder) == 0 || GetTempFileNameA(folder, "kxf", 0, name) == 0) return -1;
    // Inheritable from the start, so ffmpeg can be given this very handle without a duplicate.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE file = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return -1;
    return _open_osfhandle(intptr_t(file), _O_RDWR | _O_BINARY);
}

// Moves the file position, which ffmpeg's inherited handle shares, so it is called only once the
// process has ended.
std::string LastSaid(int said) {
    if (said < 0) return {};
    const int64_t size = _lseeki64(said, 0, SEEK_END);
    // A file of 10000 bytes is read from 5904; one of up to 4096 bytes is read whole.
    const int64_t from = size > int64_t(kSaidBytes) ? size - int64_t(kSaidBytes) : 0;
    if (size <= 0 || _lseeki64(said, from, SEEK_SET) != from) return {};
    std::string text(size_t(size - from), '\0');
    if (_read(said, text.data(), unsigned(text.size())) != int(text.size())) return {};
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const size_t start = text.find_last_of('\n');
    return start == std::string::npos ? text : text.substr(start + 1);
}

HANDLE ProcessOf(const FfmpegProcess& ffmpeg) { return reinterpret_cast<HANDLE>(intptr_t(ffmpeg.process)); }

void Forget(FfmpegProcess& ffmpeg) {
    // Either field may be unset: after a failed start there is no process, but there may be a file
    // to close.
    if (ffmpeg.process != -1) CloseHandle(ProcessOf(ffmpeg));
    if (ffmpeg.said >= 0) _close(ffmpeg.said);
    ffmpeg = FfmpegProcess{};
}

}   // namespace

// SearchPath looks beside the program and in the current folder before PATH, as
// Windows itself starts a program named without a folder.
bool ProgramOnPath(const std::string& program) {
    char found[MAX_PATH + 1];
    return SearchPathA(nullptr, program.c_str(), ".exe", sizeof found, found, nullptr) != 0;
}

bool MakeFramePipe(int ends[2], std::string& error) {
    // Neither end is inherited as it is: if ffmpeg held the writing end too, it would never see
    // the end of its input.
    if (_pipe(ends, kPipeBytes, _O_BINARY | _O_NOINHERIT) == 0) return true;
    error = std::string("cannot make a pipe to ffmpeg: ") + std::strerror(errno);
    return false;
}

void ClosePipeEnd(int end) { _close(end); }

// ffmpeg runs in a process group of its own, so that Ctrl+C reaches kretox-capture
// alone, which then ends it.
bool SpawnFfmpeg(const std::vector<std::string>& args, int input, FfmpegProcess& ffmpeg, std::string& error) {
    std::string line = "ffmpeg";
    for (const std::string& arg : args) AppendQuoted(line += ' ', arg);
    ffmpeg.said = SaidFile();
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = input != -1 ? Inheritable(reinterpret_cast<HANDLE>(_get_osfhandle(input))) : nullptr;
    start.hStdOutput = Inheritable(GetStdHandle(STD_OUTPUT_HANDLE));
    start.hStdError = ffmpeg.said >= 0 ? reinterpret_cast<HANDLE>(_get_osfhandle(ffmpeg.said))
                                       : Inheritable(GetStdHandle(STD_ERROR_HANDLE));
    PROCESS_INFORMATION started{};
    const BOOL ran = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NEW_PROCESS_GROUP, nullptr,
                                    nullptr, &start, &started);
    // Read before the handles are closed, since those calls may overwrite the error code.
    const DWORD why = GetLastError();
    for (HANDLE copy : {start.hStdInput, start.hStdOutput}) {
        if (copy != nullptr) CloseHandle(copy);
    }
    // Only the fallback duplicate is closed here; otherwise the handle belongs to the descriptor
    // in said.
    if (ffmpeg.said < 0 && start.hStdError != nullptr) CloseHandle(start.hStdError);
    if (!ran) {
        Forget(ffmpeg);
        error = "cannot run ffmpeg: Windows error " + std::to_string(why);
        return false;
    }
    CloseHandle(started.hThread);
    ffmpeg.process = int64_t(intptr_t(started.hProcess));
    return true;
}

bool WaitForFfmpeg(FfmpegProcess& ffmpeg, std::string& error) {
    while (WaitForSingleObject(ProcessOf(ffmpeg), kLookMs) == WAIT_TIMEOUT) {
        if (WaitUnlessSignalled(-1, 0, 0) == Readiness::Signalled) {
            error = EndedBySignal(PeekEndSignal());
            StopFfmpeg(ffmpeg);
            return false;
        }
    }
    // Starts as a failure, so an exit code that cannot be read is not taken for success.
    DWORD code = 1;
    GetExitCodeProcess(ProcessOf(ffmpeg), &code);
    if (code != 0) {
        error = "ffmpeg failed with exit code " + std::to_string(code);
        // Must come before Forget, which closes the file and so deletes it.
        if (const std::string said = LastSaid(ffmpeg.said); !said.empty()) error += " (it said: " + said + ")";
    }
    Forget(ffmpeg);
    return code == 0;
}

void StopFfmpeg(FfmpegProcess& ffmpeg) {
    if (ffmpeg.process == -1) return;
    TerminateProcess(ProcessOf(ffmpeg), 1);
    // TerminateProcess only requests the end; this wait ensures ffmpeg is gone on return.
    WaitForSingleObject(ProcessOf(ffmpeg), INFINITE);
    Forget(ffmpeg);
}
