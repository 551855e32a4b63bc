// The module file on the host: where it is looked for, and how much of it is read.
#include "music/module_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include "music/module_image.h"
#include "music/player.h"
#include "pc/heap.h"
#include "pc/outside_names.h"

namespace fs = std::filesystem;

using FileHandle = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

static FileHandle OpenForReading(const fs::path& path) {
    return FileHandle(std::fopen(path.c_str(), "rb"), &std::fclose);
}

static bool CanOpen(const fs::path& path) { return OpenForReading(path) != nullptr; }

static fs::path ProgramDirectory() {
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : program.parent_path();
}

// An absolute name as given; a relative one from the current directory, else beside
// the program, else in the installed data directory. Empty when none can be opened.
static std::string FindModuleFile(std::string_view name) {
    if (name.empty()) return {};
    fs::path given(name);
    if (given.is_absolute()) return CanOpen(given) ? given.string() : std::string();
    if (CanOpen(given)) return given.string();
    const fs::path beside = ProgramDirectory();
    const fs::path installedNearProgram = beside.empty() ? fs::path() : beside / KX_DATADIR_FROM_BINDIR;
    for (const fs::path& directory : {beside, installedNearProgram, fs::path(KX_DATADIR_INSTALLED)}) {
        if (!directory.empty() && CanOpen(directory / given)) return (directory / given).string();
    }
    return {};
}

static ModuleRead Failed(uint16_t status, std::string_view name, const char* what) {
    std::fprintf(stderr, "music: %s: %s; playing no music\n", PrintableName(name).c_str(), what);
    return ModuleRead{status, nullptr, 0};
}

ModuleRead ReadModuleFile(std::string_view name) {
    if (name.size() > kModuleNameMax) {
        std::fprintf(stderr, "music: a module name of %zu characters is longer than %zu; playing no music\n",
                     name.size(), kModuleNameMax);
        return ModuleRead{kStatusFileError, nullptr, 0};
    }
    std::string path = FindModuleFile(name);
    if (path.empty()) return Failed(kStatusFileError, name, "cannot open");
    FileHandle file = OpenForReading(path);
    uint8_t header[kModuleHeaderBytes];
    if (file == nullptr || std::fread(header, 1, sizeof header, file.get()) != sizeof header) {
        return Failed(kStatusFileError, name, "shorter than a module header");
    }
    size_t bytes = ModuleImageBytes(header);
    auto* image = static_cast<uint8_t*>(HeapTake(uint32_t(bytes)));
    if (image == nullptr) return Failed(kStatusOutOfMemory, name, "not enough memory for the module");
    std::copy(header, header + sizeof header, image);
    size_t rest = bytes - sizeof header;
    if (std::fread(image + sizeof header, 1, rest, file.get()) != rest) {
        HeapGive(image);
        return Failed(kStatusFileError, name, "shorter than its header says");
    }
    return ModuleRead{kStatusPlaying, image, uint32_t(bytes)};
}
