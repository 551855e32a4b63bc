#include "music/module_place.h"

#include <fcntl.h>

std::filesystem::path ProgramFolder() {
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

// O_NONBLOCK keeps the open of a FIFO from waiting for a writer; it means nothing to a
// regular file.
int OpenForReading(const std::filesystem::path& path) { return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }
