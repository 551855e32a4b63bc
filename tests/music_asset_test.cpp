// The intro's module is what its composer writes, byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include "tests/music_test_modules.h"
#include "tests/scratch_files.h"

namespace fs = std::filesystem;
using namespace music_test;

namespace {

// Runs the composer script through the shell into a scratch folder and compares its whole output
// with the module under assets, so a script change that alters the output needs a regenerated
// module beside it.
TEST(MusicAsset, ComposerWritesTheCommittedModule) {
    const ScratchFolder scratch("compose");
    const fs::path out = scratch.path() / "kre.rsc";
    // The quotes let the paths hold spaces.
    std::string command = "'" KX_PYTHON "' -B '" KX_SOURCE_DIR "/tools/assets/compose_module.py' '" + out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<uint8_t> written = ReadBytes(out);
    std::vector<uint8_t> committed = ReadBytes(KX_SOURCE_DIR "/assets/kre.rsc");
    // Two empty files would compare equal.
    ASSERT_FALSE(committed.empty());
    EXPECT_TRUE(written == committed) << "written " << written.size() << " bytes, committed " << committed.size();
}

}   // namespace
