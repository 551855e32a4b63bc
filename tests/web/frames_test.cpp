// Which kept frame an animation frame gets, and the retraces the PC slept through.
#include "host/web/frames.h"
#include <gtest/gtest.h>
#include <vector>
#include "pc/bios_video.h"
#include "pc/memory.h"

namespace {

// A frame's memory and colours, each frame its own.
struct Shown {
    std::vector<uint8_t> memory = std::vector<uint8_t>(kFrameBufferBytes);
    std::vector<uint8_t> dac = std::vector<uint8_t>(kDacBytes);
};

void Show(RecentFrames& frames, int64_t number, Shown& shown, uint8_t mode = kModeGraphics256) {
    shown.memory[0] = uint8_t(number);
    ShownFrame frame{number, mode, shown.memory.data(), shown.dac.data(), 0, 0, kWritesUncounted};
    KeepFrame(frames, frame);
}

TEST(PageFrames, AnAnimationFrameGetsTheNewestFrameBegunByItsInstant) {
    RecentFrames frames;
    EXPECT_EQ(KeptFrame(frames, 0), nullptr);
    Shown shown;
    for (int64_t number = 10; number <= 14; ++number) Show(frames, number, shown);
    struct Case {
        int64_t asked, got;
    };
    const Case cases[] = {{14, 14}, {20, 14}, {13, 13}, {12, 12}, {11, 12}, {0, 12}};
    for (const Case& c : cases) {
        const FrameImage* frame = KeptFrame(frames, c.asked);
        ASSERT_NE(frame, nullptr) << c.asked;
        EXPECT_EQ(frame->number, c.got) << c.asked;
        EXPECT_EQ(frame->memory[0], uint8_t(c.got)) << "its own copy, for " << c.asked;
    }
}

TEST(PageFrames, ColoursThatStayForAFrameOfTheShowAreASkippedRetrace) {
    RecentFrames frames;
    Shown shown;
    Show(frames, 1, shown);   // all black: the screen is being prepared
    Show(frames, 2, shown);
    EXPECT_EQ(frames.repeatedPalettes, 0);
    shown.dac[3] = 10;
    Show(frames, 3, shown);
    Show(frames, 4, shown);   // the same colours again
    EXPECT_EQ(frames.repeatedPalettes, 1);
    shown.dac[3] = 11;
    Show(frames, 5, shown);
    Show(frames, 7, shown);   // not the frame after: frame 6 was not kept
    EXPECT_EQ(frames.repeatedPalettes, 1);
    Show(frames, 8, shown, kModeText80);   // text stays as it is
    Show(frames, 9, shown, kModeText80);
    EXPECT_EQ(frames.repeatedPalettes, 1);
}

}   // namespace
