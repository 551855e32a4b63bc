// The temporary name a file is written under before it is renamed into place.
#include "host/capture/temporary_name.h"
#include "host/path_names.h"
#include <gtest/gtest.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include "tests/capture/routine.h"

namespace {

TEST(TemporaryName, HiddenBesideItsFileWithItsExtension) {
    const std::string pid = std::to_string(getpid());
    const struct {
        const char* path;
        const char* tag;
        std::string start, end;   // around the number that makes the name unique
    } cases[] = {
        {"a.mp4", "partial", ".a.mp4.partial-" + pid + "-", ".mp4"},
        {"out/frames/frame-000001.png", "partial", "out/frames/.frame-000001.png.partial-" + pid + "-", ".png"},
        {"/srv/x.d/v.webm", "pictures", "/srv/x.d/.v.webm.pictures-" + pid + "-", ".webm"},
        {"trace", "partial", ".trace.partial-" + pid + "-", ""},               // no extension
        {"dir.d/trace", "partial", "dir.d/.trace.partial-" + pid + "-", ""},   // a dot in the folder only
        {".mp4", "partial", "..mp4.partial-" + pid + "-", ".mp4"},   // a name that is only an extension
    };
    for (const auto& c : cases) {
        const std::string name = TemporaryNameFor(c.path, c.tag);
        ASSERT_GT(name.size(), c.start.size() + c.end.size()) << name;
        EXPECT_EQ(name.substr(0, c.start.size()), c.start) << c.path;
        EXPECT_EQ(name.substr(name.size() - c.end.size()), c.end) << c.path;
        const std::string number = name.substr(c.start.size(), name.size() - c.start.size() - c.end.size());
        EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << name;
    }
}

TEST(TemporaryName, EveryNameIsNew) {
    std::set<std::string> names;
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(names.insert(TemporaryNameFor("d/a.png", "partial")).second) << i;
}

// The working files are known by the names they are given, whatever they were named for.
TEST(TemporaryName, WorkingFilesAreKnownByTheirProcess) {
    const struct {
        std::string name;
        pid_t owner;
    } cases[] = {
        {BaseName(TemporaryNameFor("d/a.mp4", "partial")), getpid()},
        {".a.mp4.partial-77-0.mp4", 77},
        {".kretox-capture.mp4.chunk-123-45.mp4", 123},
        {".kretox-capture.txt.chunks-9-1.txt", 9},
        {".v.webm.sound-9-2.webm", 9},
        {".frames.partial-31-0", 31},
        {"..mp4.partial-5-0.mp4", 5},
        {".a.mp4.previous-77-0.mp4", 0},   // may be the only copy of a replaced file
        {"a.mp4.partial-77-0.mp4", 0},     // not hidden
        {".a.mp4.partial-77-0.mkv", 0},    // not the file's extension
        {".a.mp4.partial-77.mp4", 0},
        {".a.mp4.partial--1-0.mp4", 0},
        {".a.mp4.partial-0-0.mp4", 0},
        {".a.mp4", 0},
        {"frame-000001.png", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(WorkingFileOwner(c.name), c.owner) << c.name;
}

// Those of processes that ended are removed, those of running ones and every other file kept.
TEST(TemporaryName, OnlyTheWorkingFilesOfEndedProcessesAreRemoved) {
    const ScratchFolder scratch("leftovers");
    const std::filesystem::path folder = scratch.path();
    std::ifstream limit("/proc/sys/kernel/pid_max");
    long most = 0;
    ASSERT_TRUE(limit >> most);
    const std::string ended = std::to_string(most + 1), running = std::to_string(getpid());
    for (const std::string& name : std::vector<std::string>{".v.mp4.partial-" + ended + "-0.mp4", ".kretox-capture.mp4.chunk-" + ended + "-3.mp4",
                                    ".v.mp4.partial-" + running + "-0.mp4", ".v.mp4.previous-" + ended + "-0.mp4",
                                    "v.mp4", "notes.txt"}) {
        std::ofstream(folder / name) << "bytes";
    }
    std::filesystem::create_directory(folder / (".frames.partial-" + ended + "-1"));
    std::ofstream(folder / (".frames.partial-" + ended + "-1") / "frame-000000.png") << "bytes";
    EXPECT_EQ(RemoveDeadWorkingFiles(folder.string()), 3);
    EXPECT_EQ(capture_test::FileNames(folder), (std::vector<std::string>{".v.mp4.partial-" + running + "-0.mp4",
                                                           ".v.mp4.previous-" + ended + "-0.mp4", "notes.txt",
                                                           "v.mp4"}));
}

}   // namespace
