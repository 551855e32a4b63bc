// Writing to a descriptor by the one rule every output follows: all the bytes, or a
// failure that gives the system's reason ("No space left on device"). A descriptor
// that can keep the writer waiting (a pipe, a FIFO, a terminal) is to be non-blocking:
// the writer then waits for it so that an end signal ends the wait (end_signals.h), and
// the failure says so.
#pragma once
#include <cstddef>
#include <string>

// False with `why` set: the system's reason, or the signal that ended a wait.
bool WriteAll(int descriptor, const void* bytes, size_t count, std::string& why);
