// The module file on the host: where it is looked for, what is refused, and how much
// of it is read.
#include "music/module_file.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>
#include "music/module_image.h"
#include "music/module_place.h"
#include "pc/heap.h"
#include "pc/outside_names.h"

namespace fs = std::filesystem;

// A place the module was looked for: the file opened there, or why not.
struct Candidate {
    fs::path path;
    int descriptor = -1;
    std::string refusal;    // empty when opened
    bool missing = false;   // nothing of that name there
};

// Only a regular file is taken: a FIFO or a device would hold the open or the read for
// as long as its other side likes, and /dev/zero never ends.
static Candidate OpenCandidate(const fs::path& path) {
    Candidate candidate;
    candidate.path = path;
    candidate.descriptor = OpenForReading(path);
    if (candidate.descriptor < 0) {
        candidate.missing = errno == ENOENT;
        candidate.refusal = std::string("cannot open: ") + std::strerror(errno);
        return candidate;
    }
    struct stat status {};
    if (fstat(candidate.descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(candidate.descriptor);
        candidate.descriptor = -1;
        candidate.refusal = "not a regular file";
    }
    return candidate;
}

// An absolute name as given; a relative one from the current directory, else beside
// the program, else in the installed data directory.
static std::vector<fs::path> PlacesFor(const fs::path& given) {
    if (given.is_absolute()) return {given};
    std::vector<fs::path> places{given};
    const fs::path beside = ProgramFolder();
    if (!beside.empty()) places.push_back(beside / given);
    if (!beside.empty()) places.push_back(beside / KX_DATADIR_FROM_BINDIR / given);
    places.push_back(fs::path(KX_DATADIR_INSTALLED) / given);
    return places;
}

static void SayNoMusic(std::string_view name, const std::string& what) {
    std::fprintf(stderr, "music: %s: %s; playing no music\n", PrintableName(name).c_str(), what.c_str());
}

// The first place that holds a readable module file. When none does, one line says
// why for the first place where something was there (else for the name as given); when
// the name as given was refused but a later place serves, one line says which is played.
static int OpenModuleFile(std::string_view name) {
    std::vector<Candidate> refused;
    for (const fs::path& place : PlacesFor(fs::path(name))) {
        Candidate candidate = OpenCandidate(place);
        if (candidate.descriptor >= 0) {
            if (!refused.empty() && !refused.front().missing) {
                std::fprintf(stderr, "music: %s: %s; playing %s instead\n", PrintableName(name).c_str(),
                             refused.front().refusal.c_str(), PrintableName(place.string()).c_str());
            }
            return candidate.descriptor;
        }
        refused.push_back(candidate);
    }
    const auto there = std::find_if(refused.begin(), refused.end(), [](const Candidate& c) { return !c.missing; });
    SayNoMusic(name, there != refused.end() ? there->refusal : refused.front().refusal);
    return -1;
}

// As many of `bytes` as the file holds from where it stands; -1 on a read error.
static ssize_t ReadUpTo(int descriptor, uint8_t* out, size_t bytes) {
    size_t done = 0;
    while (done < bytes) {
        const ssize_t got = read(descriptor, out + done, bytes - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += size_t(got);
    }
    return ssize_t(done);
}

// Why the header read is not one the player can play, or empty when it is.
static std::string HeaderRefusal(const uint8_t* header, ssize_t got, int readError) {
    if (got < 0) return std::string("cannot read: ") + std::strerror(readError);
    if (const char* format = OtherModuleFormat(header, size_t(got))) {
        return std::string("not a ProTracker module (an ") + format + " module)";
    }
    if (size_t(got) < kModuleHeaderBytes) return "shorter than a module header";
    if (const char* why = LayoutRefusal(header)) return why;
    if (SongLength(header) == 0) return "its song is empty (a length of 0 orders)";
    return {};
}

static std::string TooLarge(size_t bytes) {
    return "a module of " + std::to_string(bytes) + " bytes does not fit the " + std::to_string(HeapFree()) +
           " bytes the PC has free";
}

static ModuleRead Failed(ModuleReadResult result, std::string_view name, const std::string& what) {
    SayNoMusic(name, what);
    return ModuleRead{result, nullptr, 0};
}

static ModuleRead ReadOpenModule(int descriptor, std::string_view name) {
    uint8_t header[kModuleHeaderBytes];
    const ssize_t got = ReadUpTo(descriptor, header, sizeof header);
    const int readError = errno;
    struct stat status {};
    fstat(descriptor, &status);
    if (std::string why = HeaderRefusal(header, got, readError); !why.empty()) {
        return Failed(ModuleReadResult::kFileError, name, why);
    }
    // What the header counts is held against the PC's memory, then against the file,
    // before any memory is asked for it: a file cut at what fits the PC (the web page
    // reads no more) is told as the module too large that it is.
    const size_t bytes = ModuleImageBytes(header);
    if (bytes > HeapFree()) return Failed(ModuleReadResult::kOutOfMemory, name, TooLarge(bytes));
    if (off_t(bytes) > status.st_size) {
        return Failed(ModuleReadResult::kFileError, name,
                      "shorter than its header says (" + std::to_string(status.st_size) + " of " +
                          std::to_string(bytes) + " bytes)");
    }
    auto* image = static_cast<uint8_t*>(HeapTake(uint32_t(bytes)));
    if (image == nullptr) return Failed(ModuleReadResult::kOutOfMemory, name, TooLarge(bytes));
    std::copy(header, header + sizeof header, image);
    const size_t rest = bytes - sizeof header;
    if (ReadUpTo(descriptor, image + sizeof header, rest) != ssize_t(rest)) {
        HeapGive(image);
        return Failed(ModuleReadResult::kFileError, name, "shorter than its header says");
    }
    return ModuleRead{ModuleReadResult::kRead, image, uint32_t(bytes)};
}

ModuleRead ReadModuleFile(std::string_view name) {
    if (name.size() > kModuleNameMax) {
        std::fprintf(stderr, "music: a module name of %zu characters is longer than %zu; playing no music\n",
                     name.size(), kModuleNameMax);
        return ModuleRead{ModuleReadResult::kFileError, nullptr, 0};
    }
    if (name.empty()) return Failed(ModuleReadResult::kFileError, name, "cannot open: the name is empty");
    const int descriptor = OpenModuleFile(name);
    if (descriptor < 0) return ModuleRead{ModuleReadResult::kFileError, nullptr, 0};
    ModuleRead read = ReadOpenModule(descriptor, name);
    close(descriptor);
    return read;
}

std::string ModuleFileFor(std::string_view name) {
    if (name.empty() || name.size() > kModuleNameMax) return {};
    for (const fs::path& place : PlacesFor(fs::path(name))) {
        const Candidate candidate = OpenCandidate(place);
        if (candidate.descriptor < 0) continue;
        close(candidate.descriptor);
        return place.string();
    }
    return {};
}
