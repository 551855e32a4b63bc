// The window's own drawing: the letterboxed 4:3 area, sharp bilinear and nearest
// scaling, and redrawing only the rows that changed.
#include "host/window/scaler.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>
#include "host/render.h"
#include "host/window/choices.h"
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
        {1000, 500, {167, 0, 666, 500}},   // wide: bars left and right
        {640, 1000, {0, 260, 640, 480}},   // tall: bars above and below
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

// Source sizes to target sizes the window meets: 1280x960 and resized windows, mode
// 13h's 320x200 and text's 640x400.
const struct {
    int source, target;
} kAxes[] = {{200, 960}, {320, 1280}, {400, 960}, {640, 1280}, {200, 500},
             {320, 666}, {200, 1080}, {400, 480}, {200, 200},  {320, 1000}};

// Sharp bilinear: every source pixel weighs about the same on screen, target / source
// pixels in all; the linear step's one-pixel blend at each edge moves that by at most
// a few hundredths at 4x, a tenth at 2x. (Nearest gives 4 or 5 rows for 4.8.)
TEST(WindowScaler, SharpGivesEverySourcePixelTheSameWeight) {
    for (const auto& axis : kAxes) {
        const std::vector<Tap> taps = AxisTaps(axis.source, axis.target, Scaling::SharpBilinear);
        ASSERT_EQ(int(taps.size()), axis.target);
        std::vector<double> weight(size_t(axis.source), 0.0);
        for (const Tap& tap : taps) {
            weight[size_t(tap.first)] += double(kWholeWeight - tap.weight) / kWholeWeight;
            weight[size_t(tap.second)] += double(tap.weight) / kWholeWeight;
        }
        const double expected = double(axis.target) / axis.source;
        for (int p = 0; p < axis.source; ++p) {
            ASSERT_NEAR(weight[size_t(p)], expected, 0.11)
                << "source pixel " << p << " of " << axis.source << " in " << axis.target;
        }
    }
}

// Only neighbours mix; once the picture is at least doubled, only in runs no longer
// than the linear step's ratio, between runs of pure pixels; a whole multiple mixes
// nothing.
TEST(WindowScaler, SharpMixesOnlyAtTheBoundaryOfTwoSourcePixels) {
    for (const auto& axis : kAxes) {
        const std::vector<Tap> taps = AxisTaps(axis.source, axis.target, Scaling::SharpBilinear);
        const int prescale = std::max(1, axis.target / axis.source);
        const int longestRun = (axis.target + axis.source * prescale - 1) / (axis.source * prescale);
        int mixed = 0, run = 0, previousFirst = -1;
        for (size_t at = 0; at < taps.size(); ++at) {
            const Tap& tap = taps[at];
            if (tap.weight == 0) {
                ASSERT_EQ(tap.second, tap.first);
            } else {
                ASSERT_EQ(tap.second, tap.first + 1) << axis.source << " in " << axis.target << ", at " << at;
                ASSERT_GT(tap.weight, 0);
                ASSERT_LT(tap.weight, kWholeWeight);
                ++mixed;
            }
            run = tap.weight == 0 ? 0 : run + 1;
            if (prescale >= 2) {
                ASSERT_LE(run, longestRun) << axis.source << " in " << axis.target << ", at " << at;
            }
            ASSERT_GE(tap.first, previousFirst) << "taps go back at " << at;
            previousFirst = tap.first;
        }
        if (axis.target % axis.source == 0) {
            EXPECT_EQ(mixed, 0) << axis.source << " in " << axis.target;
        }
    }
}

TEST(WindowScaler, NearestTakesTheSourcePixelUnderEachTargetPixel) {
    for (const auto& axis : kAxes) {
        const std::vector<Tap> taps = AxisTaps(axis.source, axis.target, Scaling::Nearest);
        ASSERT_EQ(int(taps.size()), axis.target);
        for (int at = 0; at < axis.target; ++at) {
            EXPECT_EQ(taps[size_t(at)].first, at * axis.source / axis.target);
            EXPECT_EQ(taps[size_t(at)].weight, 0);
        }
    }
    EXPECT_TRUE(AxisTaps(200, 0, Scaling::Nearest).empty());
    EXPECT_TRUE(AxisTaps(0, 960, Scaling::SharpBilinear).empty());
}

TEST(WindowScaler, ScalingWords) {
    const struct {
        const char* text;
        bool valid;
        Scaling scaling;
    } cases[] = {{nullptr, true, Scaling::SharpBilinear},    {"", true, Scaling::SharpBilinear},
                 {"sharp", true, Scaling::SharpBilinear},    {"nearest", true, Scaling::Nearest},
                 {"Nearest", false, Scaling::SharpBilinear}, {"bilinear", false, Scaling::SharpBilinear}};
    for (const auto& c : cases) {
        Scaling scaling = Scaling::SharpBilinear;
        EXPECT_EQ(ParseScaling(c.text, scaling), c.valid) << (c.text ? c.text : "(unset)");
        if (c.valid) {
            EXPECT_EQ(scaling, c.scaling) << c.text;
        }
    }
}

// ---- drawing

struct Window {
    int width, height;
    std::vector<uint32_t> pixels;
    Window(int w, int h) : width(w), height(h), pixels(size_t(w * h), kPoison) {}
    Target AsTarget() { return Target{pixels.data(), width, height, width, kLayout}; }
    uint32_t At(int x, int y) const { return pixels[size_t(y * width + x)]; }
};

// A window's size and the scaling drawn into it.
struct WindowCase {
    int width, height;
    Scaling scaling;
};

uint8_t Channel(uint32_t pixel, int shift) { return uint8_t(pixel >> shift); }

// Every target pixel against the taps: black outside the area; inside, the source
// pixels mixed by the taps' weights, each channel within one step of rounding.
void ExpectDrawn(const Window& window, int sourceWidth, int sourceHeight, Scaling scaling,
                 uint32_t (*source)(int x, int y)) {
    const AreaRect a = LetterboxArea(window.width, window.height);
    const std::vector<Tap> columns = AxisTaps(sourceWidth, a.width, scaling);
    const std::vector<Tap> rows = AxisTaps(sourceHeight, a.height, scaling);
    for (int y = 0; y < window.height; ++y) {
        for (int x = 0; x < window.width; ++x) {
            const uint32_t got = window.At(x, y);
            if (x < a.x || x >= a.x + a.width || y < a.y || y >= a.y + a.height) {
                ASSERT_EQ(got, kBlack) << "bar at " << x << "," << y;
                continue;
            }
            const Tap& c = columns[size_t(x - a.x)];
            const Tap& r = rows[size_t(y - a.y)];
            const double wx = double(c.weight) / kWholeWeight, wy = double(r.weight) / kWholeWeight;
            for (const int shift : {0, 8, 16, 24}) {
                const auto at = [&](int sx, int sy) { return double(Channel(source(sx, sy), shift)); };
                const double top = at(c.first, r.first) * (1 - wx) + at(c.second, r.first) * wx;
                const double bottom = at(c.first, r.second) * (1 - wx) + at(c.second, r.second) * wx;
                ASSERT_NEAR(Channel(got, shift), top * (1 - wy) + bottom * wy, 2.0)
                    << "at " << x << "," << y << ", bits " << shift;
            }
        }
    }
}

// Mode 13h: pixel (x, y) holds colour (x + 3y) mod 256; colour i is (i, 2i, 3i) mod 64.
std::vector<uint8_t> GraphicsMemory() {
    std::vector<uint8_t> memory(kFrameBufferBytes);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) memory[size_t(y * 320 + x)] = uint8_t(x + 3 * y);
    }
    return memory;
}

std::vector<uint8_t> GraphicsDac() {
    std::vector<uint8_t> dac(kDacBytes);
    for (int i = 0; i < kDacEntries; ++i) {
        for (int c = 0; c < 3; ++c) dac[size_t(3 * i + c)] = uint8_t((i * (c + 1)) % 64);
    }
    return dac;
}

// What RenderShown makes of that pixel, in the target's layout: the window must show
// the colours of the screenshots.
uint32_t GraphicsPixel(int x, int y) {
    static const RgbImage picture = [] {
        const std::vector<uint8_t> memory = GraphicsMemory(), dac = GraphicsDac();
        return RenderShown(kModeGraphics256, memory.data(), dac.data(), 0, 0, false);
    }();
    const uint8_t* rgb = &picture.rgb[size_t(y * 320 + x) * 3];
    return kBlack | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
}

TEST(WindowScaler, Mode13hIsDrawnThroughTheDacInsideBlackBars) {
    const std::vector<uint8_t> memory = GraphicsMemory(), dac = GraphicsDac();
    const WindowCase cases[] = {{1280, 960, Scaling::SharpBilinear}, {1280, 960, Scaling::Nearest},
                                {960, 720, Scaling::SharpBilinear},  {640, 480, Scaling::Nearest},
                                {1000, 500, Scaling::SharpBilinear}, {333, 700, Scaling::SharpBilinear},
                                {1000, 500, Scaling::Nearest}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Window window(c.width, c.height);
        const std::vector<RowSpan> spans = DrawGraphics(memory.data(), dac.data(), window.AsTarget(), c.scaling, true);
        ASSERT_EQ(spans.size(), 1u);
        EXPECT_EQ(spans[0].y, 0);
        EXPECT_EQ(spans[0].height, c.height);
        ExpectDrawn(window, 320, 200, c.scaling, GraphicsPixel);
    }
}

// The target rows that show a source row, by the taps.
std::vector<RowSpan> RowsShowing(int sourceRow, int height, Scaling scaling) {
    std::vector<RowSpan> spans;
    const std::vector<Tap> rows = AxisTaps(200, height, scaling);
    for (int y = 0; y < height; ++y) {
        const Tap& tap = rows[size_t(y)];
        if (tap.first != sourceRow && !(tap.weight != 0 && tap.second == sourceRow)) continue;
        if (!spans.empty() && spans.back().y + spans.back().height == y) ++spans.back().height;
        else spans.push_back(RowSpan{y, 1});
    }
    return spans;
}

void ExpectSpans(const std::vector<RowSpan>& got, const std::vector<RowSpan>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].y, expected[i].y) << "span " << i;
        EXPECT_EQ(got[i].height, expected[i].height) << "span " << i;
    }
}

// In the show the memory stays and the colours change: a row is drawn again when its
// pixels or the colours it uses changed, and only then.
TEST(WindowScaler, Mode13hRedrawsOnlyRowsWhosePixelsOrColoursChanged) {
    Window window(1280, 960);
    std::vector<uint8_t> memory(kFrameBufferBytes, 0), dac(kDacBytes, 0);
    for (int x = 0; x < 320; ++x) memory[size_t(50 * 320 + x)] = 7;   // colour 7 only in row 50
    DrawGraphics(memory.data(), dac.data(), window.AsTarget(), Scaling::SharpBilinear, true);
    EXPECT_TRUE(DrawGraphics(memory.data(), dac.data(), window.AsTarget(), Scaling::SharpBilinear, false).empty());

    dac[3 * 7] = 63;
    ExpectSpans(DrawGraphics(memory.data(), dac.data(), window.AsTarget(), Scaling::SharpBilinear, false),
                RowsShowing(50, 960, Scaling::SharpBilinear));
    dac[3 * 9] = 63;   // a colour no pixel shows
    EXPECT_TRUE(DrawGraphics(memory.data(), dac.data(), window.AsTarget(), Scaling::SharpBilinear, false).empty());

    memory[10 * 320 + 100] = 7;
    ExpectSpans(DrawGraphics(memory.data(), dac.data(), window.AsTarget(), Scaling::SharpBilinear, false),
                RowsShowing(10, 960, Scaling::SharpBilinear));
    const RowSpan row10 = RowsShowing(10, 960, Scaling::SharpBilinear)[0];
    EXPECT_EQ(window.At(400, row10.y + row10.height / 2), 0xFFFF0000u);   // column 100, colour 7
    dac[3 * 7] = 31;                                                      // now rows 10 and 50 show colour 7
    std::vector<RowSpan> both = RowsShowing(10, 960, Scaling::SharpBilinear);
    for (const RowSpan& span : RowsShowing(50, 960, Scaling::SharpBilinear)) both.push_back(span);
    ExpectSpans(DrawGraphics(memory.data(), dac.data(), window.AsTarget(), Scaling::SharpBilinear, false), both);
    // After those redraws in part the window holds what drawing it whole gives.
    Window whole(1280, 960);
    DrawGraphics(memory.data(), dac.data(), whole.AsTarget(), Scaling::SharpBilinear, true);
    EXPECT_TRUE(window.pixels == whole.pixels);

    // Another size or scaling is drawn whole, whatever is asked.
    Window larger(1300, 960);
    EXPECT_EQ(DrawGraphics(memory.data(), dac.data(), larger.AsTarget(), Scaling::SharpBilinear, false).size(), 1u);
    EXPECT_EQ(DrawGraphics(memory.data(), dac.data(), larger.AsTarget(), Scaling::Nearest, false).size(), 1u);
}

// The PC's write mark says when the memory stayed: then it is not looked at, even
// where it differs (which the PC's own frames never do); another mark looks again.
TEST(WindowScaler, Mode13hLooksAtTheMemoryOnlyWhenTheWriteMarkMoved) {
    Window window(960, 720);
    std::vector<uint8_t> memory(kFrameBufferBytes, 0), dac(kDacBytes, 0);
    DrawGraphics(memory.data(), dac.data(), window.AsTarget(), Scaling::SharpBilinear, true, 5);
    dac[3 * 7] = 63;
    memory[10 * 320 + 100] = 7;
    EXPECT_TRUE(DrawGraphics(memory.data(), dac.data(), window.AsTarget(), Scaling::SharpBilinear, false, 5).empty());
    ExpectSpans(DrawGraphics(memory.data(), dac.data(), window.AsTarget(), Scaling::SharpBilinear, false, 6),
                RowsShowing(10, 720, Scaling::SharpBilinear));
}

// What changes between frames is drawn in part: single pixels whose colour moved, at
// the picture's edges and beside untouched neighbours that a mixed target pixel also
// takes. After each change the window holds exactly what drawing it whole gives.
TEST(WindowScaler, DrawingInPartLeavesWhatDrawingWholeGives) {
    const WindowCase cases[] = {{1280, 960, Scaling::SharpBilinear}, {1280, 960, Scaling::Nearest},
                                {1000, 750, Scaling::SharpBilinear}, {1000, 500, Scaling::Nearest},
                                {333, 700, Scaling::SharpBilinear},  {1920, 1080, Scaling::SharpBilinear},
                                {960, 720, Scaling::SharpBilinear},  {640, 480, Scaling::Nearest}};
    const struct {
        const char* what;
        void (*change)(std::vector<uint8_t>& memory, std::vector<uint8_t>& dac);
    } changes[] = {
        // colour 40 is every 256th pixel along the diagonals of (x + 3y) mod 256
        {"one colour of lone pixels", [](auto&, auto& dac) { dac[3 * 40 + 1] ^= 0x3F; }},
        {"several colours",
         [](auto&, auto& dac) {
             for (const int i : {0, 1, 2, 100, 200, 255}) dac[size_t(3 * i)] ^= 0x2A;
         }},
        {"the first and last columns",
         [](auto& memory, auto&) {
             for (const int y : {0, 37, 199}) {
                 memory[size_t(y * 320)] = 250;
                 memory[size_t(y * 320 + 319)] = 251;
             }
         }},
        {"neighbouring rows and columns",
         [](auto& memory, auto&) {
             for (const int y : {99, 100}) {
                 for (const int x : {63, 64, 65, 127, 200}) memory[size_t(y * 320 + x)] ^= 0x80;
             }
         }},
        {"a colour at the edges only",
         [](auto& memory, auto& dac) {
             dac[3 * 250 + 2] ^= 0x15;
             memory[5 * 320 + 318] = 250;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        std::vector<uint8_t> memory = GraphicsMemory(), dac = GraphicsDac();
        Window window(c.width, c.height);
        DrawGraphics(memory.data(), dac.data(), window.AsTarget(), c.scaling, true);
        for (const auto& change : changes) {
            change.change(memory, dac);
            DrawGraphics(memory.data(), dac.data(), window.AsTarget(), c.scaling, false);
            Window whole(c.width, c.height);
            DrawGraphics(memory.data(), dac.data(), whole.AsTarget(), c.scaling, true);
            ASSERT_TRUE(window.pixels == whole.pixels) << "after " << change.what;
        }
    }
}

// The picture by the taps alone: each target pixel's source pixels mixed down the rows,
// then across the columns, each byte as (a (256 - w) + b w) / 256 rounded down; black
// bars around the area.
std::vector<uint32_t> TapsPicture(const std::vector<uint8_t>& memory, const std::vector<uint8_t>& dac,
                                  const WindowCase& c) {
    const RgbImage source = RenderShown(kModeGraphics256, memory.data(), dac.data(), 0, 0, false);
    const auto byte = [&](int x, int y, int channel) {
        return uint32_t(source.rgb[size_t(y * 320 + x) * 3 + channel]);
    };
    const auto mix = [](uint32_t a, uint32_t b, int weight) {
        return (a * uint32_t(256 - weight) + b * uint32_t(weight)) >> 8;
    };
    const AreaRect a = LetterboxArea(c.width, c.height);
    const std::vector<Tap> columns = AxisTaps(320, a.width, c.scaling), rows = AxisTaps(200, a.height, c.scaling);
    std::vector<uint32_t> pixels(size_t(c.width * c.height), kBlack);
    for (int y = a.y; y < a.y + a.height; ++y) {
        const Tap& r = rows[size_t(y - a.y)];
        for (int x = a.x; x < a.x + a.width; ++x) {
            const Tap& t = columns[size_t(x - a.x)];
            uint32_t pixel = kBlack;
            for (int channel = 0; channel < 3; ++channel) {
                const uint32_t left = mix(byte(t.first, r.first, channel), byte(t.first, r.second, channel), r.weight);
                const uint32_t right =
                    mix(byte(t.second, r.first, channel), byte(t.second, r.second, channel), r.weight);
                pixel |= mix(left, right, t.weight) << (16 - 8 * channel);
            }
            pixels[size_t(y * c.width + x)] = pixel;
        }
    }
    return pixels;
}

// The show's way: the memory stays for many frames under its write mark while colours
// move, then changes in part. Runs of one index of many lengths, rows alike in fours.
// After each frame the window holds exactly the taps' picture, and every row that
// changed is among the rows the call says it wrote.
TEST(WindowScaler, FramesOfMovingColoursAndMemoryGiveTheTapsPicture) {
    const WindowCase cases[] = {{1280, 960, Scaling::SharpBilinear}, {960, 720, Scaling::SharpBilinear},
                                {1280, 960, Scaling::Nearest},       {1600, 960, Scaling::SharpBilinear},
                                {640, 480, Scaling::SharpBilinear},  {320, 240, Scaling::SharpBilinear},
                                {1000, 750, Scaling::SharpBilinear}, {960, 720, Scaling::Nearest}};
    const struct {
        const char* what;
        bool memoryMoves;
        void (*change)(std::vector<uint8_t>& memory, std::vector<uint8_t>& dac);
    } frames[] = {
        {"colours 10 to 60 rotated", false,
         [](auto&, auto& dac) { std::rotate(dac.begin() + 3 * 10, dac.begin() + 3 * 11, dac.begin() + 3 * 61); }},
        {"neighbouring colours made one", false,
         [](auto&, auto& dac) {
             for (int i = 20; i < 30; ++i) std::copy_n(&dac[3 * 5], 3, &dac[size_t(3 * i)]);
         }},
        {"a block of a new colour, beside a pixel of an equal one", true,
         [](auto& memory, auto& dac) {
             dac[3 * 200] = 63;
             std::copy_n(&dac[3 * 200], 3, &dac[3 * 201]);
             for (int y = 50; y < 58; ++y) std::fill_n(&memory[size_t(y * 320 + 100)], 40, uint8_t(200));
             memory[57 * 320 + 140] = 201;
         }},
        {"the new colour's colour", false, [](auto&, auto& dac) { dac[3 * 200 + 1] = 40; }},
        {"a row of one index, one of two by turns, and the first and last columns", true,
         [](auto& memory, auto&) {
             std::fill_n(&memory[size_t(120 * 320)], 320, uint8_t(7));
             for (int x = 0; x < 320; ++x) memory[size_t(130 * 320 + x)] = x % 2 ? 9 : 11;
             for (const int y : {0, 99, 199}) {
                 memory[size_t(y * 320)] = 250;
                 memory[size_t(y * 320 + 319)] = 251;
             }
         }},
        {"every colour", false,
         [](auto&, auto& dac) {
             for (uint8_t& v : dac) v = uint8_t((v + 17) % 64);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height
                                        << (c.scaling == Scaling::Nearest ? " nearest" : ""));
        std::vector<uint8_t> memory(kFrameBufferBytes), dac = GraphicsDac();
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) memory[size_t(y * 320 + x)] = uint8_t(x / (1 + y % 7) + 3 * (y / 4));
        }
        uint64_t mark = 1;
        Window window(c.width, c.height);
        DrawGraphics(memory.data(), dac.data(), window.AsTarget(), c.scaling, true, mark);
        ASSERT_TRUE(window.pixels == TapsPicture(memory, dac, c)) << "drawn whole";
        for (const auto& frame : frames) {
            const std::vector<uint32_t> before = window.pixels;
            frame.change(memory, dac);
            mark += frame.memoryMoves;
            const std::vector<RowSpan> spans =
                DrawGraphics(memory.data(), dac.data(), window.AsTarget(), c.scaling, false, mark);
            ASSERT_TRUE(window.pixels == TapsPicture(memory, dac, c)) << "after " << frame.what;
            std::vector<bool> written(size_t(c.height), false);
            for (const RowSpan& span : spans) std::fill_n(written.begin() + span.y, span.height, true);
            for (int y = 0; y < c.height; ++y) {
                const auto row = [&](const std::vector<uint32_t>& p) { return p.begin() + y * c.width; };
                if (written[size_t(y)]) continue;
                ASSERT_TRUE(std::equal(row(before), row(before) + c.width, row(window.pixels)))
                    << "row " << y << " after " << frame.what;
            }
        }
    }
}

// Text modes come as packed pictures: here one whose every pixel tells its own place.
uint32_t NumberedPixel(int x, int y) { return kBlack | uint32_t(y << 12 | x); }

PackedPicture Numbered(int width, int height) {
    PackedPicture p;
    p.width = width;
    p.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) p.pixels.push_back(NumberedPixel(x, y));
    }
    return p;
}

TEST(WindowScaler, APictureIsDrawnNearestAndRedrawnWhereItChanged) {
    Window window(1000, 500);
    PackedPicture picture = Numbered(640, 400);
    const auto first = DrawPicture(picture, window.AsTarget(), Scaling::Nearest, true);
    ASSERT_EQ(first.size(), 1u);
    ExpectDrawn(window, 640, 400, Scaling::Nearest, NumberedPixel);

    for (int x = 0; x < 640; ++x) picture.pixels[size_t(100 * 640 + x)] = kBlack | 0xABCDEFu;
    const auto spans = DrawPicture(picture, window.AsTarget(), Scaling::Nearest, false);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].y, 125);   // rows 125 and 126 of 500 show picture row 100 of 400
    EXPECT_EQ(spans[0].height, 2);
    EXPECT_EQ(window.At(500, 125), kBlack | 0xABCDEFu);
    EXPECT_TRUE(DrawPicture(picture, window.AsTarget(), Scaling::Nearest, false).empty());
}

TEST(WindowScaler, APictureDrawnInPartLeavesWhatDrawingWholeGives) {
    const WindowCase cases[] = {
        {1280, 960, Scaling::SharpBilinear},
        {1000, 750, Scaling::SharpBilinear},
        {1000, 500, Scaling::Nearest},
        {333, 700, Scaling::SharpBilinear},   // smaller than the picture: some columns are shown by none
        {333, 700, Scaling::Nearest}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        PackedPicture picture = Numbered(640, 400);
        Window window(c.width, c.height);
        DrawPicture(picture, window.AsTarget(), c.scaling, true);
        // A cursor's two lines, a cell's corner, and the picture's last pixel.
        for (const auto& [x, y] :
             {std::pair{8, 14}, {15, 15}, {0, 0}, {639, 399}, {320, 200}, {321, 201}, {1, 0}, {2, 0}}) {
            picture.pixels[size_t(y * 640 + x)] = kBlack | 0xFFFFFFu;
            DrawPicture(picture, window.AsTarget(), c.scaling, false);
            Window whole(c.width, c.height);
            DrawPicture(picture, whole.AsTarget(), c.scaling, true);
            ASSERT_TRUE(window.pixels == whole.pixels) << "after pixel " << x << "," << y;
        }
    }
}

TEST(WindowScaler, NothingToShowIsAllBlack) {
    Window window(300, 200);
    const auto spans = DrawPicture(PackedPicture{}, window.AsTarget(), Scaling::SharpBilinear, false);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(std::count(window.pixels.begin(), window.pixels.end(), kBlack), 300 * 200);
}

}   // namespace
