#include "host/capture/temporary_name.h"

#include <unistd.h>
#include <atomic>
#include "host/path_names.h"

namespace {

// Numbers the temporary names of this process, so that threads never share one.
std::atomic<unsigned> NamesGiven{0};

}   // namespace

std::string TemporaryNameFor(const std::string& path, std::string_view tag) {
    const std::string base = BaseName(path);
    const std::string directory = path.substr(0, path.size() - base.size());   // with its '/'
    const std::string extension = ExtensionOf(base);
    return directory + "." + base + "." + std::string(tag) + "-" + std::to_string(getpid()) + "-" +
           std::to_string(NamesGiven++) + extension;
}
