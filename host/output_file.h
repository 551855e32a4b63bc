// How every output file is made and written. A file is made new only where nothing of
// its name is there (create-exclusive), so that no two writers ever share one. Writing
// follows one rule: all the bytes, or a failure that gives the system's reason ("No
// space left on device"). A descriptor that can keep the writer waiting (a pipe, a
// FIFO, a terminal) is to be non-blocking: the writer then waits for it so that an end
// signal ends the wait (end_signals.h), and the failure says so.
#pragma once
#include <cstddef>
#include <string>

// False with `why` set: the system's reason, or the signal that ended a wait.
bool WriteAll(int descriptor, const void* bytes, size_t count, std::string& why);

// A new file at `path`, open for writing (and reading, if asked), with the usual
// permissions (0666 less the umask); -1 with errno set when it cannot be made, or when
// something of that name is already there (EEXIST).
int CreateNewFile(const std::string& path, bool alsoRead = false);
