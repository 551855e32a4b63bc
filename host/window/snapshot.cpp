/*
 * Saves a picture as a PNG in the current folder and reports the outcome on standard error.
 * SaveSnapshot finds the folder, has ClaimSnapshotFile create the file, then writes the scaled
 * picture through the descriptor that left open. The string `why` passes through these steps and
 * is printed on failure.
 */
#include "host/window/snapshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include "host/output_file.h"
#include "host/png_file.h"
#include "host/window/snapshot_testing.h"
#include "pc/outside_names.h"

namespace {

constexpr int kLastNumber = 999;

std::filesystem::path SnapshotName(int number) {
    // Room for three digits and the closing null, 15 bytes: 999 fits, 1000 would lose the final
    // "g".
    char name[sizeof "kretox-000.png"];
    std::snprintf(name, sizeof name, "kretox-%03d.png", number);
    return name;
}

// Where the current folder was, when it is gone: the kernel still names it (" (deleted)"
// after it), where it shows a process's folder at all.
std::string GoneFolderName() {
    std::error_code error;
    const std::filesystem::path was = std::filesystem::read_symlink("/proc/self/cwd", error);
    return error ? "" : " " + was.string();
}

}   // namespace

std::optional<SnapshotFile> ClaimSnapshotFile(const std::filesystem::path& folder, std::string& why) {
    for (int number = 1; number <= kLastNumber; ++number) {
        SnapshotFile file{folder / SnapshotName(number)};
        file.descriptor = CreateNewFile(file.path.string());
        if (file.descriptor >= 0) return file;
        // Only a taken name moves on to the next number; any other error ends the search at once.
        if (errno != EEXIST) {
            why = file.path.string() + ": " + std::strerror(errno);
            return std::nullopt;
        }
    }
    why = "no free kretox-NNN.png name here";
    return std::nullopt;
}

void SaveSnapshot(const RgbImage& picture, const char* programName) {
    if (picture.rgb.empty()) {
        std::fprintf(stderr, "%s: no picture shown yet, nothing saved\n", programName);
        return;
    }
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    std::string why = error ? "the current folder" + GoneFolderName() + ": " + error.message() : "";
    // With no folder the claim is skipped, so `why` keeps the folder's error for the last message.
    const auto file = error ? std::nullopt : ClaimSnapshotFile(folder, why);
    if (file && WritePngFile(file->path.string(), file->descriptor, ScaleTo4By3(picture), why)) {
        std::fprintf(stderr, "%s: picture saved as %s\n", programName, PrintableName(file->path.string()).c_str());
        return;
    }
    std::fprintf(stderr, "%s: picture not saved: %s\n", programName, PrintableName(why).c_str());
}
