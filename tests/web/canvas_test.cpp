// The canvas's picture: the colours every picture of the PC has, as RGBA bytes.
#include "host/web/canvas.h"
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "host/render.h"
#include "pc/bios_video.h"
#include "pc/memory.h"

namespace {

FrameImage GraphicsFrame() {
    FrameImage frame{7, kModeGraphics256, std::vector<uint8_t>(kFrameBufferBytes), std::vector<uint8_t>(kDacBytes), 0,
                     0};
    // The i / 320 term moves the pattern on by one in each row, so a picture with rows out of
    // place is less likely to pass.
    for (uint32_t i = 0; i < kFrameBufferBytes; ++i) frame.memory[i] = uint8_t(i * 7 + i / 320);
    for (int i = 0; i < kDacBytes; ++i) frame.dac[size_t(i)] = uint8_t((i * 5) % 64);
    return frame;
}

// The number sets the cursor's blink phase; the cells are the same for every number. The cursor
// stands at row 3, column 5.
FrameImage TextFrame(int64_t number) {
    FrameImage frame{number, kModeText80, std::vector<uint8_t>(kTextScreenBytes), std::vector<uint8_t>(kDacBytes), 3,
                     5};
    // Two bytes a cell, character then attribute: cell 1 (i = 2) is 'C' with attribute 2. The
    // attribute stays below 128, so its top bit is never set.
    for (uint32_t i = 0; i < kTextScreenBytes; i += 2) {
        frame.memory[i] = uint8_t('A' + i % 26);
        frame.memory[i + 1] = uint8_t(i % 128);
    }
    return frame;
}

// The canvas's bytes, as the page hands them to ImageData.
std::vector<uint8_t> Bytes(const CanvasPicture& canvas) {
    std::vector<uint8_t> bytes(canvas.pixels.size() * 4);
    // Copies the pixels as they lie in memory, so the tests check byte order and not the value of
    // a 32-bit number.
    std::memcpy(bytes.data(), canvas.pixels.data(), bytes.size());
    return bytes;
}

// Compares four canvas bytes with three picture bytes for each pixel, and wants alpha FFh
// throughout.
void ExpectShowsPicture(const CanvasPicture& canvas, const RgbImage& picture) {
    // A size mismatch returns before the loop, which indexes both pictures by the one size.
    ASSERT_EQ(canvas.width, picture.width);
    ASSERT_EQ(canvas.height, picture.height);
    const std::vector<uint8_t> bytes = Bytes(canvas);
    size_t wrong = 0;
    for (size_t i = 0; i < size_t(picture.width) * size_t(picture.height); ++i) {
        const bool same = bytes[4 * i] == picture.rgb[3 * i] && bytes[4 * i + 1] == picture.rgb[3 * i + 1] &&
                          bytes[4 * i + 2] == picture.rgb[3 * i + 2] && bytes[4 * i + 3] == 0xFF;
        // Every wrong pixel is counted but only the first is reported, so a bad picture does not
        // flood the log.
        if (!same && wrong++ == 0) ADD_FAILURE() << "first wrong pixel " << i;
    }
    EXPECT_EQ(wrong, 0u);
}

TEST(PageCanvas, ShowsTheColoursOfThePicturesInTheOrderRedGreenBlueAlpha) {
    FrameImage frame = GraphicsFrame();
    // Pixel 0 now shows entry 5, whose three DAC bytes start at 5 * 3 = 15.
    frame.memory[0] = 5;
    frame.dac[15] = 63;   // entry 5: full red, no green, half blue
    frame.dac[16] = 0;
    frame.dac[17] = 32;
    CanvasPicture canvas;
    ASSERT_TRUE(PaintCanvas(canvas, frame));
    const std::vector<uint8_t> bytes = Bytes(canvas);
    // 63 becomes 255, and 32 becomes 130 (32 * 255 / 63 is about 129.5).
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{255, 0, 130, 255}));
    ExpectShowsPicture(canvas, RenderFrame(frame));
}

TEST(PageCanvas, ShowsTextAsThePicturesDrawItWithItsCursor) {
    for (int64_t number : {0, 8}) {   // cursor lit, then dark
        CanvasPicture canvas;
        const FrameImage frame = TextFrame(number);
        ASSERT_TRUE(PaintCanvas(canvas, frame));
        ExpectShowsPicture(canvas, RenderFrame(frame));
    }
}

TEST(PageCanvas, PaintsOnlyWhatLooksDifferent) {
    CanvasPicture canvas;
    FrameImage frame = GraphicsFrame();
    ASSERT_TRUE(PaintCanvas(canvas, frame));
    frame.number += 1;
    EXPECT_FALSE(PaintCanvas(canvas, frame)) << "the same picture in the next frame";
    // The smallest change there is, one step in one component: byte 100 goes from 52 to 53.
    frame.dac[100] ^= 1;
    EXPECT_TRUE(PaintCanvas(canvas, frame)) << "other colours";
    EXPECT_TRUE(PaintCanvas(canvas, TextFrame(0))) << "text mode";
    // Differs from frame 0 only in its number, with the cursor still lit, so there is nothing to
    // paint.
    EXPECT_FALSE(PaintCanvas(canvas, TextFrame(1)));
    EXPECT_TRUE(PaintCanvas(canvas, TextFrame(8))) << "the cursor blinked off";
    // After several paints on the same canvas, nothing of the earlier pictures may remain.
    ExpectShowsPicture(canvas, RenderFrame(TextFrame(8)));
}

}   // namespace
