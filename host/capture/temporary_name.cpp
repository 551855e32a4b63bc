/*
 * Makes hidden names that carry the process's number, and reads that number back to find and
 * remove what dead processes left. The maker and the reader must agree on the order of base name,
 * tag, process, counter and extension: change one alone and leftovers go unrecognised.
 */
#include "host/capture/temporary_name.h"

#include <signal.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <charconv>
#include <filesystem>
#include "host/path_names.h"

namespace {

// Numbers the temporary names of this process, so that threads never share one.
std::atomic<unsigned> NamesGiven{0};

constexpr std::string_view kWorkingTags[] = {"partial", "chunk", "chunks", "sound", "video"};

// The decimal number at the start of `text`, and where it ends; false when there is none.
bool NumberAt(std::string_view text, size_t& end, uint64_t& value) {
    // No digits leave `end` at 0, and a number too large for 64 bits gives an error code; both
    // count as no number.
    const auto [stop, code] = std::from_chars(text.data(), text.data() + text.size(), value);
    end = size_t(stop - text.data());
    return code == std::errc() && end > 0;
}

}   // namespace

std::string TemporaryNameFor(const std::string& path, std::string_view tag) {
    const std::string base = BaseName(path);
    const std::string directory = path.substr(0, path.size() - base.size());   // with its '/'
    const std::string extension = ExtensionOf(base);
    return directory + "." + base + "." + std::string(tag) + "-" + std::to_string(getpid()) + "-" +
           std::to_string(NamesGiven++) + extension;
}

pid_t WorkingFileOwner(std::string_view name) {
    if (name.size() < 2 || name[0] != '.') return 0;
    for (std::string_view tag : kWorkingTags) {
        const std::string marker = "." + std::string(tag) + "-";
        // The base name may hold a marker itself, so a match that fails to parse moves on to the
        // next: ".x.partial-y.mp4.partial-12-0.mp4" fails at "y" and then gives 12.
        for (size_t at = name.find(marker, 1); at != std::string_view::npos; at = name.find(marker, at + 1)) {
            std::string_view rest = name.substr(at + marker.size());
            size_t end = 0;
            uint64_t process = 0, number = 0;
            if (!NumberAt(rest, end, process) || end >= rest.size() || rest[end] != '-') continue;
            rest.remove_prefix(end + 1);
            if (!NumberAt(rest, end, number)) continue;
            const std::string_view base = name.substr(1, at - 1);
            // What follows the counter must be the base's own extension. The range keeps the cast
            // exact and keeps 0 for names that are not working files.
            if (rest.substr(end) == ExtensionOf(base) && process > 0 && process <= uint64_t(INT32_MAX)) {
                return pid_t(process);
            }
        }
    }
    return 0;
}

int RemoveDeadWorkingFiles(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    int removed = 0;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        // Signal 0 delivers nothing and only asks whether the process exists. This process's own
        // files stay, and so do those whose number a newer process now has.
        const pid_t owner = WorkingFileOwner(entry->path().filename().string());
        // EPERM: a process of another user's, which exists.
        if (owner == 0 || kill(owner, 0) == 0 || errno != ESRCH) continue;
        std::error_code ignored;
        if (fs::remove_all(entry->path(), ignored) > 0) ++removed;
    }
    return removed;
}
