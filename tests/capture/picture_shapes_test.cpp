// The sizes of the pictures a capture writes, and the halving that makes text fit a
// 320x200 video.
#include <gtest/gtest.h>

#include "host/capture/picture_shapes.h"
#include "host/capture/testing.h"
#include "pc/bios_video.h"
#include "pc/memory.h"

namespace {

// Every memory byte is 0x41 and every DAC byte 0x20, which is enough because only sizes are
// compared, never colours.
FrameImage Shown(uint8_t mode) {
    // The memory's length has to go with the mode; anything but mode 13h gets a text screen's
    // bytes.
    size_t bytes = mode == kModeGraphics256 ? kFrameBufferBytes : kTextScreenBytes;
    return FrameImage{0, mode, std::vector<uint8_t>(bytes, 0x41), std::vector<uint8_t>(kDacBytes, 0x20), 0, 0};
}

TEST(CapturePictures, EachAspectHasItsSizes) {
    struct Case {
        uint8_t mode;
        Aspect aspect;
        int stillWidth, stillHeight, sentWidth, sentHeight, videoWidth, videoHeight;
    };
    // Within an aspect the sent and video sizes are the same for both modes, so a change of mode
    // keeps the frame size. Only 1:1 text has a still larger than its video: 640x400 halved to
    // 320x200.
    const Case cases[] = {
        {kModeGraphics256, Aspect::FourByThree, 1280, 960, 640, 400, 1280, 960},
        {kModeText80, Aspect::FourByThree, 1280, 960, 640, 400, 1280, 960},
        {kModeGraphics256, Aspect::OneByOne, 320, 200, 320, 200, 320, 200},
        {kModeText80, Aspect::OneByOne, 640, 400, 320, 200, 320, 200},
    };
    for (const Case& c : cases) {
        FrameImage frame = Shown(c.mode);
        RgbImage still = StillPicture(frame, c.aspect);
        RgbImage video = VideoPicture(frame, c.aspect);
        std::string what = "mode " + std::to_string(c.mode) + (c.aspect == Aspect::OneByOne ? " 1:1" : " 4:3");
        EXPECT_EQ(std::make_pair(still.width, still.height), std::make_pair(c.stillWidth, c.stillHeight)) << what;
        EXPECT_EQ(std::make_pair(video.width, video.height), std::make_pair(c.sentWidth, c.sentHeight)) << what;
        // VideoSizesFor is given no mode, so its one answer must match what VideoPicture made from
        // either screen.
        const VideoSizes sizes = VideoSizesFor(c.aspect);
        EXPECT_EQ(std::make_pair(sizes.sentWidth, sizes.sentHeight), std::make_pair(c.sentWidth, c.sentHeight)) << what;
        EXPECT_EQ(std::make_pair(sizes.videoWidth, sizes.videoHeight), std::make_pair(c.videoWidth, c.videoHeight))
            << what;
        // Three bytes a pixel, so 640x400 needs 768000; right dimensions alone would not show a
        // short buffer.
        EXPECT_EQ(video.rgb.size(), size_t(c.sentWidth) * size_t(c.sentHeight) * 3) << what;
    }
}

// The second square's reds add up to 810, more than a byte holds, and their mean of 202.5 must
// become 203, where truncation would give 202.
TEST(CapturePictures, HalvingAveragesEachSquareOfFour) {
    RgbImage source;
    source.width = 4;
    source.height = 2;
    // Row 0: red 0, 10, 200, 255; row 1: red 2, 12, 100, 255. Green and blue fixed.
    const uint8_t reds[2][4] = {{0, 10, 200, 255}, {2, 12, 100, 255}};
    for (int y = 0; y < 2; ++y) {
        // Pixels go in row by row as red, green, blue; blue is 0, 50, 100, 150 across both rows.
        for (int x = 0; x < 4; ++x) source.rgb.insert(source.rgb.end(), {reds[y][x], 40, uint8_t(x * 50)});
    }
    RgbImage half = HalveImage(source);
    ASSERT_EQ(half.width, 2);
    ASSERT_EQ(half.height, 1);
    // (0+10+2+12)/4 = 6; (200+255+100+255)/4 = 202.5, rounded; blue (0+50)/2, (100+150)/2.
    EXPECT_EQ(half.rgb, (std::vector<uint8_t>{6, 40, 25, 203, 40, 125}));
}

}   // namespace
