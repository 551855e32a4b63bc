// The numbered names of Ctrl+F5 pictures, claimed by making the file.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdio>
#include <fstream>
#include "host/window/snapshot.h"
#include "host/window/snapshot_testing.h"
#include "tests/scratch_files.h"

namespace {

namespace fs = std::filesystem;

class SnapshotFolder : public testing::Test {
protected:
    void Take(int number) {
        char name[32];
        std::snprintf(name, sizeof name, "kretox-%03d.png", number);
        std::ofstream(folder / name) << "taken";
    }
    // The name claimed, its file left empty and closed.
    std::optional<fs::path> Claim() {
        std::string why;
        std::optional<SnapshotFile> file = ClaimSnapshotFile(folder, why);
        if (!file) return std::nullopt;
        close(file->descriptor);
        return file->path;
    }
    const ScratchFolder scratch{"snapshot"};
    const fs::path folder = scratch.path();
};

TEST_F(SnapshotFolder, TakesTheFirstFreeNumber) {
    EXPECT_EQ(Claim(), folder / "kretox-001.png");
    Take(2);
    Take(4);
    EXPECT_EQ(Claim(), folder / "kretox-003.png");
}

// A name is taken once it is claimed, before anything is written into it: two saves
// at the same moment (two programs in one folder) get two names.
TEST_F(SnapshotFolder, AClaimedNameIsNeverClaimedAgain) {
    EXPECT_EQ(Claim(), folder / "kretox-001.png");
    EXPECT_EQ(Claim(), folder / "kretox-002.png");
    EXPECT_EQ(fs::file_size(folder / "kretox-001.png"), 0u);
}

TEST_F(SnapshotFolder, NeverOverwritesWhenAllAreTaken) {
    for (int n = 1; n <= 999; ++n) Take(n);
    std::string why;
    EXPECT_EQ(ClaimSnapshotFile(folder, why), std::nullopt);
    EXPECT_EQ(why, "no free kretox-NNN.png name here");
    EXPECT_EQ(ReadBytes(folder / "kretox-500.png"), (std::vector<uint8_t>{'t', 'a', 'k', 'e', 'n'}));
}

// Ctrl+F5 after the current folder was removed names it.
TEST(Snapshot, AGoneCurrentFolderIsNamed) {
    const ScratchFolder scratch("snapshot_gone");
    const fs::path gone = scratch.path() / "gone", before = fs::current_path();
    fs::create_directory(gone);
    fs::current_path(gone);
    fs::remove(gone);
    RgbImage picture;
    picture.width = 2, picture.height = 2;
    picture.rgb.assign(12, 0);
    testing::internal::CaptureStderr();
    SaveSnapshot(picture, "prog");
    const std::string said = testing::internal::GetCapturedStderr();
    fs::current_path(before);
    EXPECT_EQ(said, "prog: picture not saved: the current folder " + gone.string() +
                        " (deleted): No such file or directory\n");
}

}   // namespace
