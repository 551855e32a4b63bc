// The numbered names of Ctrl+F5 pictures.
#include "host/window/snapshot.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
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
    const ScratchFolder scratch{"snapshot"};
    const fs::path folder = scratch.path();
};

TEST_F(SnapshotFolder, TakesTheFirstFreeNumber) {
    EXPECT_EQ(FreeSnapshotName(folder), folder / "kretox-001.png");
    Take(1);
    Take(2);
    Take(4);
    EXPECT_EQ(FreeSnapshotName(folder), folder / "kretox-003.png");
}

TEST_F(SnapshotFolder, NeverOverwritesWhenAllAreTaken) {
    for (int n = 1; n <= 999; ++n) Take(n);
    EXPECT_EQ(FreeSnapshotName(folder), std::nullopt);
}

}   // namespace
