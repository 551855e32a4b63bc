#include "host/window/snapshot.h"

#include <cstdio>
#include <string>
#include <system_error>
#include "host/png_file.h"
#include "pc/outside_names.h"

namespace {

constexpr int kLastNumber = 999;

std::filesystem::path SnapshotName(int number) {
    char name[sizeof "kretox-000.png"];
    std::snprintf(name, sizeof name, "kretox-%03d.png", number);
    return name;
}

}   // namespace

std::optional<std::filesystem::path> FreeSnapshotName(const std::filesystem::path& folder) {
    for (int number = 1; number <= kLastNumber; ++number) {
        std::filesystem::path path = folder / SnapshotName(number);
        std::error_code error;
        if (!std::filesystem::exists(path, error) && !error) return path;
    }
    return std::nullopt;
}

void SaveSnapshot(const RgbImage& picture, const char* programName) {
    if (picture.rgb.empty()) {
        std::fprintf(stderr, "%s: no picture shown yet, nothing saved\n", programName);
        return;
    }
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    const auto path = error ? std::nullopt : FreeSnapshotName(folder);
    if (!path) {
        std::fprintf(stderr, "%s: picture not saved: no free kretox-NNN.png name here\n", programName);
        return;
    }
    std::string why;
    if (WritePng(path->string(), ScaleTo4By3(picture), why)) {
        std::fprintf(stderr, "%s: picture saved as %s\n", programName, PrintableName(path->string()).c_str());
    } else {
        std::fprintf(stderr, "%s: picture not saved: %s\n", programName, PrintableName(why).c_str());
    }
}
