// The POSIX calls the hosts make, for Windows, where MinGW's C library lacks them or
// has them in another shape. The Windows build gives this header to every source of
// the hosts before their own includes, so that the files the two systems share stay
// one text. The programs run with UTF-8 as their code page (their manifest), so every
// narrow path here is UTF-8, as on Linux.
#pragma once
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <csignal>
#include <cstddef>
#include <cstdint>

// Inherited by no child: what O_CLOEXEC means. Windows descriptors do not block apart
// (a pipe to a reader that stops holds the write), so O_NONBLOCK asks for nothing.
#define O_CLOEXEC _O_NOINHERIT
#define O_NONBLOCK 0
#define S_ISLNK(mode) 0

#define F_GETFL 3
// The console's end events come as the signals a terminal gives (end_signals.h): its
// window closed as a hang-up. No pipe signals anyone: a write to a closed one fails.
#define SIGHUP 1
#define SIGPIPE 13
#define F_DUPFD_CLOEXEC 1030

// A file's identity as POSIX gives it: the volume's serial number and the file's index
// on it (MinGW's own stat gives every file the index 0, in 16 bits). Links are not
// followed apart.
using kx_dev_t = uint64_t;
using kx_ino_t = uint64_t;
#define dev_t kx_dev_t
#define ino_t kx_ino_t
struct kx_stat {
    dev_t st_dev = 0;
    ino_t st_ino = 0;
    unsigned st_mode = 0;
    int64_t st_size = 0;
};
int kx_stat(const char* path, struct kx_stat* status);
int kx_fstat(int descriptor, struct kx_stat* status);
#define stat kx_stat
#define lstat kx_stat
#undef fstat
#define fstat kx_fstat

int mkdir(const char* path, mode_t mode);
int fchmod(int descriptor, mode_t mode);   // no such bits on Windows: does nothing
ssize_t readlink(const char* path, char* out, size_t size);   // no links followed: EINVAL
// Always refused: the replaced file is then renamed aside, as where links cannot be
// made, since Windows' rename will not replace a name that is still there.
int link(const char* existing, const char* added);
char* realpath(const char* path, char* out);
char* mkdtemp(char* pattern);
ssize_t pwrite(int descriptor, const void* bytes, size_t count, off_t offset);
int fcntl(int descriptor, int command, ...);
int pipe2(int ends[2], int flags);
// Only the test of a process's life: `signal` 0, and 0 while `process` runs, else -1
// with ESRCH.
int kill(pid_t process, int signal);
