// The intro's module is what its composer writes, byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include "music_test_modules.h"

namespace fs = std::filesystem;
using namespace music_test;

namespace {

TEST(MusicAsset, ComposerWritesTheCommittedModule) {
    fs::path out = fs::temp_directory_path() / ("kx_kre_" + std::to_string(getpid()) + ".rsc");
    std::string command = "python3 '" KX_SOURCE_DIR "/tools/compose_module.py' '" + out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<uint8_t> written = ReadBytes(out);
    std::vector<uint8_t> committed = ReadBytes(KX_SOURCE_DIR "/assets/kre.rsc");
    fs::remove(out);
    ASSERT_FALSE(committed.empty());
    EXPECT_TRUE(written == committed) << "written " << written.size() << " bytes, committed " << committed.size();
    EXPECT_LT(committed.size(), 200u * 1024);
}

}  // namespace
