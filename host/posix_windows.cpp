/*
 * Carries out the POSIX calls of the hosts with the Windows API and the C runtime. The two status
 * calls take mode and size from the runtime and then add the file's identity from a handle. The
 * others translate their call, give a fixed answer, or refuse it with an errno that POSIX callers
 * know. Nothing is kept between calls.
 */
#include "host/posix_windows.h"

#include <windows.h>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

constexpr unsigned kPipeBytes = 1 << 20;
constexpr int kTemporaryTries = 100;

// An invalid handle or a failed query leaves the identity at the zeros the caller has set, and the
// status call still succeeds with its mode and size.
void ReadIdentity(HANDLE file, struct kx_stat* status) {
    BY_HANDLE_FILE_INFORMATION information;
    if (file == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(file, &information)) return;
    status->st_dev = information.dwVolumeSerialNumber;
    // The cast comes before the shift, which would lose the high half in 32 bits: high 1 and low 2
    // give 0x100000002.
    status->st_ino = uint64_t(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
}

void CopyStatus(const struct _stat64& from, struct kx_stat* to) {
    to->st_mode = from.st_mode;
    to->st_size = from.st_size;
}

}   // namespace

int kx_stat(const char* path, struct kx_stat* status) {
    struct _stat64 found {};
    if (_stat64(path, &found) != 0) return -1;
    *status = {};
    CopyStatus(found, status);
    // Opening for no access reads a folder's identity as well as a file's.
    HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ReadIdentity(file, status);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return 0;
}

int kx_fstat(int descriptor, struct kx_stat* status) {
    struct _stat64 found {};
    if (_fstat64(descriptor, &found) != 0) return -1;
    *status = {};
    CopyStatus(found, status);
    // The handle still belongs to the descriptor, so unlike the one in kx_stat it is not closed
    // here.
    ReadIdentity(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)), status);
    return 0;
}

int mkdir(const char* path, mode_t) { return _mkdir(path); }

int fchmod(int, mode_t) { return 0; }

ssize_t readlink(const char*, char*, size_t) {
    errno = EINVAL;
    return -1;
}

int link(const char*, const char*) {
    errno = EPERM;
    return -1;
}

char* realpath(const char* path, char* out) {
    // This works on the path's text alone, so whether the file exists is asked separately below. A
    // caller's own `out` needs room for MAX_PATH characters.
    char* full = _fullpath(out, path, MAX_PATH);
    if (full == nullptr) return nullptr;
    if (GetFileAttributesA(full) == INVALID_FILE_ATTRIBUTES) {
        errno = ENOENT;
        // With a null `out` the runtime allocated the result: it is freed here on failure, and is
        // the caller's to free on success.
        if (out == nullptr) std::free(full);
        return nullptr;
    }
    return full;
}

// The pattern's trailing XXXXXX replaced until a folder of that name could be made.
char* mkdtemp(char* pattern) {
    const size_t length = std::strlen(pattern);
    constexpr size_t kLetters = 6;
    if (length < kLetters || std::strcmp(pattern + length - kLetters, "XXXXXX") != 0) {
        errno = EINVAL;
        return nullptr;
    }
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device entropy;
    for (int attempt = 0; attempt < kTemporaryTries; ++attempt) {
        // The size of the alphabet counts its closing zero, so one is taken off to choose among
        // its 36 characters.
        for (size_t i = length - kLetters; i < length; ++i) pattern[i] = kAlphabet[entropy() % (sizeof kAlphabet - 1)];
        if (_mkdir(pattern) == 0) return pattern;
        // Another name helps only when this one was taken. If all the tries are used up, errno
        // still holds EEXIST.
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

// Writes at `offset` and puts the descriptor's place back where it was.
ssize_t pwrite(int descriptor, const void* bytes, size_t count, off_t offset) {
    const off_t place = lseek(descriptor, 0, SEEK_CUR);
    // A descriptor that cannot seek, such as a pipe, fails here before a byte is written.
    if (place < 0 || lseek(descriptor, offset, SEEK_SET) < 0) return -1;
    const int wrote = write(descriptor, bytes, unsigned(count));
    // Seeking back may change errno, and the caller needs the write's own reason.
    const int saved = errno;
    lseek(descriptor, place, SEEK_SET);
    errno = saved;
    return wrote;
}

int fcntl(int descriptor, int command, ...) {
    if (command == F_DUPFD_CLOEXEC) return _dup(descriptor);
    if (command == F_GETFL) return 0;
    errno = EINVAL;
    return -1;
}

// Binary mode keeps the runtime from translating line ends in the data. Of `flags`, O_CLOEXEC
// alone is passed on.
int pipe2(int ends[2], int flags) { return _pipe(ends, kPipeBytes, _O_BINARY | (flags & O_CLOEXEC)); }

int kill(pid_t process, int signal) {
    if (signal != 0) {
        errno = EINVAL;
        return -1;
    }
    HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(process));
    if (handle == nullptr) {
        // A process that exists but is not ours to ask is still there.
        errno = GetLastError() == ERROR_ACCESS_DENIED ? EPERM : ESRCH;
        return -1;
    }
    DWORD code = 0;
    // A process that has ended can still be opened while someone holds a handle to it, so its exit
    // code has to be asked too.
    const bool running = GetExitCodeProcess(handle, &code) != 0 && code == STILL_ACTIVE;
    CloseHandle(handle);
    if (running) return 0;
    errno = ESRCH;
    return -1;
}
