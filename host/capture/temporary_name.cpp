#include "host/capture/temporary_name.h"

#include <unistd.h>
#include <atomic>

namespace {

// Numbers the temporary names of this process, so that threads never share one.
std::atomic<unsigned> NamesGiven{0};

}   // namespace

std::string TemporaryNameFor(const std::string& path, std::string_view tag) {
    const size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = base.rfind('.');
    const std::string extension = dot == std::string::npos || dot == 0 ? "" : base.substr(dot);
    return directory + "." + base + "." + std::string(tag) + "-" + std::to_string(getpid()) + "-" +
           std::to_string(NamesGiven++) + extension;
}
