// The window's own drawing: the letterboxed 4:3 area, sharp scaling, and redrawing
// only the rows that changed.
#include <gtest/gtest.h>
#include "host/picture.h"
#include "host/window/scaler.h"
#include "pc/bios_video.h"
#include "pc/memory.h"

namespace {

constexpr PixelLayout kLayout{16, 8, 0, 0xFF000000u};
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kPoison = 0x12345678u;   // what the target held before

TEST(WindowScaler, TheAreaIsTheLargestCentred4By3) {
    const struct {
        int width, height;
        AreaRect area;
    } cases[] = {
        {1280, 960, {0, 0, 1280, 960}},
        {1000, 500, {167, 0, 666, 500}},     // wide: bars left and right
        {640, 1000, {0, 260, 640, 480}},     // tall: bars above and below
        {1920, 1080, {240, 0, 1440, 1080}},
        {3, 1, {1, 0, 1, 1}},
        {0, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const AreaRect a = LetterboxArea(c.width, c.height);
        EXPECT_EQ(a.x, c.area.x) << c.width << "x" << c.height;
        EXPECT_EQ(a.y, c.area.y) << c.width << "x" << c.height;
        EXPECT_EQ(a.width, c.area.width) << c.width << "x" << c.height;
        EXPECT_EQ(a.height, c.area.height) << c.width << "x" << c.height;
    }
}

// A picture whose every pixel tells its own place.
PackedPicture Numbered(int width, int height, uint32_t salt = 0) {
    PackedPicture p;
    p.width = width;
    p.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) p.pixels.push_back(kBlack | (uint32_t(y << 12 | x) ^ salt));
    }
    return p;
}

// Every target pixel against the nearest picture pixel, or black outside the area.
void ExpectScaled(const PackedPicture& picture, const std::vector<uint32_t>& target, int width,
                  int height) {
    const AreaRect a = LetterboxArea(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool inside = x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height;
            const uint32_t expected =
                inside ? picture.pixels[size_t((y - a.y) * picture.height / a.height * picture.width +
                                               (x - a.x) * picture.width / a.width)]
                       : kBlack;
            ASSERT_EQ(target[size_t(y * width + x)], expected) << "at " << x << "," << y << " of "
                                                               << width << "x" << height;
        }
    }
}

TEST(WindowScaler, ScalesEachPixelFromTheNearestOneInsideBlackBars) {
    const struct {
        int pictureWidth, pictureHeight, width, height;
    } cases[] = {{320, 200, 1280, 960}, {640, 400, 1000, 500}, {320, 200, 333, 700}, {640, 400, 640, 480}};
    for (const auto& c : cases) {
        const PackedPicture expected = Numbered(c.pictureWidth, c.pictureHeight);
        PackedPicture picture = expected;
        std::vector<uint32_t> target(size_t(c.width * c.height), kPoison);
        const auto spans = ScaleIntoWindow(picture, target.data(), c.width, c.height, c.width, kBlack, true);
        ASSERT_EQ(spans.size(), 1u);
        EXPECT_EQ(spans[0].y, 0);
        EXPECT_EQ(spans[0].height, c.height);
        ExpectScaled(expected, target, c.width, c.height);
    }
}

TEST(WindowScaler, RedrawsOnlyTheRowsThatChanged) {
    constexpr int kWidth = 1280, kHeight = 960;
    std::vector<uint32_t> target(size_t(kWidth * kHeight), kPoison);
    PackedPicture first = Numbered(320, 200);
    ScaleIntoWindow(first, target.data(), kWidth, kHeight, kWidth, kBlack, true);

    PackedPicture changed = Numbered(320, 200);
    for (int x = 0; x < 320; ++x) changed.pixels[size_t(10 * 320 + x)] = kBlack | 0xABCDEFu;
    const PackedPicture expected = changed;
    const auto spans = ScaleIntoWindow(changed, target.data(), kWidth, kHeight, kWidth, kBlack, false);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].y, 48);        // picture row 10 covers target rows 48..52
    EXPECT_EQ(spans[0].height, 5);
    ExpectScaled(expected, target, kWidth, kHeight);

    PackedPicture same = expected;
    EXPECT_TRUE(ScaleIntoWindow(same, target.data(), kWidth, kHeight, kWidth, kBlack, false).empty());
    // A target of another size is drawn whole, whatever is asked.
    std::vector<uint32_t> larger(size_t(1300 * 960), kPoison);
    PackedPicture again = expected;
    EXPECT_EQ(ScaleIntoWindow(again, larger.data(), 1300, 960, 1300, kBlack, false).size(), 1u);
    ExpectScaled(expected, larger, 1300, 960);
}

// The window draws mode 13h itself; its colours must be those of the screenshots.
TEST(WindowScaler, Mode13hThroughTheDacMatchesRenderShown) {
    std::vector<uint8_t> memory(kFrameBufferBytes), dac(kDacBytes);
    for (uint32_t i = 0; i < kFrameBufferBytes; ++i) memory[i] = uint8_t(i * 7);
    for (int i = 0; i < kDacBytes; ++i) dac[size_t(i)] = uint8_t((i * 5) % 64);
    PackedPicture direct, viaRgb;
    PackGraphics(memory.data(), dac.data(), kLayout, direct);
    PackRgb(RenderShown(kModeGraphics256, memory.data(), dac.data(), 0, 0, false), kLayout, viaRgb);
    EXPECT_EQ(direct.width, viaRgb.width);
    EXPECT_EQ(direct.height, viaRgb.height);
    EXPECT_EQ(direct.pixels, viaRgb.pixels);
}

}  // namespace
