// The player's copy of a module: the size it reads, and the patches it makes.
#include <gtest/gtest.h>

#include <cstring>
#include "music/module_image.h"
#include "tests/music_test_modules.h"

using namespace music_test;

namespace {

TEST(MusicModuleImage, SizeCountsPatternsToTheHighestOrderAndSampleWords) {
    std::vector<uint8_t> module = TinyModule({}, 1);
    EXPECT_EQ(ModuleImageBytes(module.data()), kHeader + kPattern + kSquareBytes);
    module[kOrdersAt + 127] = 5;               // beyond the song's length still counts
    module[kSampleAt + 30 * 30 + 22] = 0x01;   // sample 31: 256 words more
    EXPECT_EQ(ModuleImageBytes(module.data()), kHeader + 6 * kPattern + kSquareBytes + 512);
    std::memset(&module[kOrdersAt], 0xFF, 128);
    for (int s = 0; s < 31; ++s)
        module[kSampleAt + size_t(s) * 30 + 22] = 0xFF, module[kSampleAt + size_t(s) * 30 + 23] = 0xFF;
    EXPECT_EQ(ModuleImageBytes(module.data()), kHeader + 256 * kPattern + 31 * 2 * 65535u);
}

struct Patch {
    uint8_t effect, parameter;           // as written
    uint8_t skipEffect, skipParameter;   // with volume slides skipped
};

TEST(MusicModuleImage, SkippingVolumeSlidesKeepsWhatSharesTheirCell) {
    // clang-format off
    const Patch patches[] = {
        {0xA, 0x0F, 0x0, 0x00},  // volume slide
        {0xA, 0x40, 0x0, 0x00},
        {0x5, 0x0F, 0x3, 0x00},  // glide and slide: the glide goes on
        {0x6, 0x20, 0x4, 0x00},  // vibrato and slide: the vibrato goes on
        {0xE, 0xA3, 0x0, 0x00},  // fine slide up
        {0xE, 0xB3, 0x0, 0x00},  // fine slide down
        {0xE, 0x13, 0xE, 0x13},  // fine portamento stays
        {0xC, 0x20, 0xC, 0x20},
        {0x3, 0x10, 0x3, 0x10},
        {0x4, 0x44, 0x4, 0x44},
        {0x0, 0x37, 0x0, 0x37},
    };
    // clang-format on
    for (const Patch& p : patches) {
        std::vector<uint8_t> module = TinyModule({{63, 3, p.effect, p.parameter}});
        std::vector<uint8_t> kept = module;
        PrepareModuleImage(module.data(), module.size(), true);
        PrepareModuleImage(kept.data(), kept.size(), false);
        const uint8_t* cell = &module[kHeader + 63 * 16 + 12];
        EXPECT_EQ(cell[2], 0x10 | p.skipEffect) << std::hex << int(p.effect) << " " << int(p.parameter);
        EXPECT_EQ(cell[3], p.skipParameter) << std::hex << int(p.effect) << " " << int(p.parameter);
        EXPECT_EQ(kept[kHeader + 63 * 16 + 12 + 2], 0x10 | p.effect) << "slides kept";
        EXPECT_EQ(kept[kHeader + 63 * 16 + 12 + 3], p.parameter) << "slides kept";
    }
}

TEST(MusicModuleImage, SignatureKnownAndRestartAtTheFirstOrder) {
    std::vector<uint8_t> module = TinyModule({});
    std::copy_n("ABCD", 4, &module[1080]);
    module[951] = 3;
    std::fill(module.end() - kSquareBytes, module.end(), uint8_t(0x0A));   // reads as volume slides
    std::vector<uint8_t> samples(module.end() - kSquareBytes, module.end());
    PrepareModuleImage(module.data(), module.size(), true);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&module[1080]), 4), "M.K.");
    EXPECT_EQ(module[951], 127) << "ProTracker's own restart byte: resume at the first order";
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), module.end() - kSquareBytes)) << "samples untouched";
}

}   // namespace
