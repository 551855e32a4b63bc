// The glyph font: capture from the sheet on the screen, the character table, line
// placement, drawing, erasing back to the backdrop, and clipping at the screen's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#include "pc/machine.h"
#include "pc/memory.h"
#include "screen/embedded_pictures.h"
#include "screen/glyphs.h"
#include "screen/testing.h"
#include "screen/video.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
// One byte a pixel, row after row: pixel (x, y) lies at offset y * 320 + x, so the last one, (319,
// 199), is at 63999.
constexpr int kFrameBytes = kWidth * kHeight;

using Image = std::vector<uint8_t>;

// A copy, not a view: a snapshot keeps its pixels when a test refills the frame buffer and draws
// again.
Image FrameCopy() { return Image(FrameBuffer(), FrameBuffer() + kFrameBytes); }
void FillFrame(uint8_t value) { std::memset(FrameBuffer(), value, kFrameBytes); }
void LoadFrame(const uint8_t* picture) { std::memcpy(FrameBuffer(), picture, kFrameBytes); }

// Glyph numbers start at 1 and the pixels are stored column by column, 18 bytes each: glyph 2 at
// (15, 17) is GlyphStore[1][287]. It returns a reference, so tests both fill and read the store
// through it.
uint8_t& GlyphPixel(int glyph, int x, int y) { return GlyphStore[glyph - 1][18 * x + y]; }

// Every glyph a solid block of its own number, so each drawn pixel names its glyph.
void SolidGlyphs() {
    // Numbers start at 1, so no pixel gets the value 0, which drawing skips.
    for (int n = 1; n <= kGlyphCount; ++n) std::memset(GlyphStore[n - 1], n, kGlyphBytes);
}

// A see-through pattern whose values differ per glyph, column and row, 255 among them.
uint8_t PatternPixel(int glyph, int x, int y) { return (x + 2 * y) % 5 == 0 ? 0 : uint8_t(glyph * 41 + x * 16 + y); }
// PatternPixel's sum wraps at 256, so a few pixels outside the every-fifth rule are see-through
// too: glyph 1 at (13, 7) gives 41 + 208 + 7 = 256, stored as 0. Tests must therefore ask whether
// the value is 0, not repeat the modulo rule.
void PatternGlyphs() {
    for (int n = 1; n <= kGlyphCount; ++n) {
        for (int x = 0; x < 16; ++x) {
            for (int y = 0; y < 18; ++y) GlyphPixel(n, x, y) = PatternPixel(n, x, y);
        }
    }
}

// The first differing byte, as "column,row: got vs want", or empty when equal.
std::string FirstDifference(const Image& got, const Image& want) {
    // Both images must hold at least kFrameBytes bytes. Offset 23494 is reported as "134,73",
    // since 23494 = 73 * 320 + 134.
    for (int o = 0; o < kFrameBytes; ++o) {
        if (got[o] != want[o]) {
            return std::to_string(o % kWidth) + "," + std::to_string(o / kWidth) + ": " + std::to_string(got[o]) +
                   " vs " + std::to_string(want[o]);
        }
    }
    return "";
}

class GlyphLines : public ::testing::Test {
protected:
    // Some tests draw without filling the frame first and count on it being all 0 after this
    // reset, such as the one on leading and trailing spaces. Each test puts its own glyphs in the
    // store.
    void SetUp() override { MachineReset(MachineSettings{}); }
};

TEST(GlyphNumber, MapsExactlyTheCharactersWithGlyphs) {
    struct Pair {
        char c;
        int glyph;
    };
    std::vector<Pair> table = {
        {'*', 39}, {'"', 40}, {'!', 41}, {'$', 42}, {':', 43}, {'.', 44}, {',', 45}, {'\\', 46}, {'?', 47},
        {'-', 48}, {'+', 49}, {'=', 50}, {'[', 51}, {']', 52}, {'%', 53}, {'(', 54}, {')', 55},
    };
    for (int i = 0; i < 26; ++i) table.push_back({char('A' + i), 1 + i});
    for (int i = 0; i < 10; ++i) table.push_back({char('0' + i), 29 + i});

    // All 256 codes are tried, so a character missing from the table, such as the space or a
    // lower-case letter, must give 0. Where char is signed, codes from 128 up arrive as negative
    // values.
    for (int code = 0; code < 256; ++code) {
        char c = char(code);
        auto listed = std::find_if(table.begin(), table.end(), [c](const Pair& p) { return p.c == c; });
        int want = listed == table.end() ? 0 : listed->glyph;
        EXPECT_EQ(GlyphNumber(c), want) << "character code " << code;
    }
}

TEST(LineLeft, NineColumnsPerCharacterLeftOf174) {
    struct Case {
        int length;
        int16_t left;
    };
    // The left edge is 174 - 9 * length, while characters stand 16 columns apart. Fourteen
    // characters start at 48 and end before 272, centred on 160; each further character moves the
    // centre one column left. From 20 characters on the result is negative, so it must stay
    // signed.
    const Case cases[] = {{0, 174}, {1, 165}, {7, 111}, {8, 102}, {14, 48}, {17, 21}, {19, 3}, {20, -6}, {255, -2121}};
    for (const Case& c : cases) EXPECT_EQ(LineLeft(c.length), c.left) << "length " << c.length;
}

// Sheet row of glyph row 0, per glyph: bands at rows 1, 19 and 38.
int BandTop(int glyph) { return glyph <= 19 ? 1 : glyph <= 38 ? 19 : 38; }

TEST_F(GlyphLines, CaptureCutsEachCellFromTheScreen) {
    // The fixed seed repeats the same noise on each run, and noise makes a cell cut a row or
    // column off its place show up as a mismatch.
    std::mt19937 random(1994);
    Image sheet(kFrameBytes);
    for (uint8_t& b : sheet) b = uint8_t(random());
    LoadFrame(sheet.data());

    CaptureGlyphs();

    for (int n = 1; n <= kGlyphCount; ++n) {
        // Nineteen cells to a band: glyph 20 starts again at column 0, and glyph 57 at 16 * 18 =
        // 288.
        int cellLeft = 16 * ((n - 1) % 19);
        for (int x = 0; x < 16; ++x) {
            for (int y = 0; y < 18; ++y) {
                uint8_t want = sheet[(BandTop(n) + y) * kWidth + cellLeft + x];
                ASSERT_EQ(GlyphPixel(n, x, y), want) << "glyph " << n << " x " << x << " y " << y;
            }
        }
    }
}

TEST_F(GlyphLines, BandTwoStartsAtRow38) {
    // Each sheet row holds its own number.
    for (int row = 0; row < kHeight; ++row) std::memset(FrameBuffer() + row * kWidth, row, kWidth);
    CaptureGlyphs();
    struct Case {
        int glyph, firstRow, lastRow;
    };
    // The first two bands follow each other directly, 1 to 18 and 19 to 36, but row 37 belongs to
    // none, so a plain step of 18 rows would cut the third band one row too high.
    const Case cases[] = {{1, 1, 18}, {19, 1, 18}, {20, 19, 36}, {38, 19, 36}, {39, 38, 55}, {57, 38, 55}};
    for (const Case& c : cases) {
        EXPECT_EQ(GlyphPixel(c.glyph, 0, 0), c.firstRow) << "glyph " << c.glyph;
        EXPECT_EQ(GlyphPixel(c.glyph, 15, 17), c.lastRow) << "glyph " << c.glyph;
    }
}

TEST_F(GlyphLines, DrawWritesGlyphPixelsUnchangedAndSkipsTheZeros) {
    PatternGlyphs();
    FillFrame(0xEE);
    const int16_t row = 50;
    const std::string text = "A1 *Z";
    // Written out by hand so that the expected picture does not depend on GlyphNumber. The 0 for
    // the space draws nothing yet still takes its 16 columns: with the line starting at 129, the
    // '*' stands at 129 + 48 = 177.
    const int glyphs[] = {1, 30, 0, 39, 26};
    const int left = 174 - 9 * int(text.size());

    DrawTextLine(row, text);

    Image want(kFrameBytes, 0xEE);
    for (int i = 0; i < int(text.size()); ++i) {
        if (glyphs[i] == 0) continue;
        for (int x = 0; x < 16; ++x) {
            for (int y = 0; y < 18; ++y) {
                uint8_t p = PatternPixel(glyphs[i], x, y);
                if (p != 0) want[(row + y) * kWidth + left + 16 * i + x] = p;
            }
        }
    }
    EXPECT_EQ(FirstDifference(FrameCopy(), want), "");
}

TEST_F(GlyphLines, LeadingAndTrailingSpacesCountInThePlacement) {
    SolidGlyphs();
    DrawTextLine(73, "  1994  ");
    const uint8_t* frame = FrameBuffer();
    int firstColumn = kWidth, lastColumn = -1;
    for (int o = 0; o < kFrameBytes; ++o) {
        if (frame[o] == 0) continue;
        firstColumn = std::min(firstColumn, o % kWidth);
        lastColumn = std::max(lastColumn, o % kWidth);
    }
    EXPECT_EQ(LineLeft(8), 102);
    // Two leading spaces move the ink from 102 to 102 + 32 = 134, and four digits of 16 columns
    // end at 197.
    EXPECT_EQ(firstColumn, 134);
    EXPECT_EQ(lastColumn, 197);
    EXPECT_EQ(frame[73 * kWidth + 134], GlyphNumber('1'));
    EXPECT_EQ(frame[73 * kWidth + 150], GlyphNumber('9'));
    EXPECT_EQ(frame[90 * kWidth + 197], GlyphNumber('4'));
}

TEST_F(GlyphLines, TextsWithoutGlyphsDrawAndEraseNothing) {
    SolidGlyphs();
    // The last text is three real zero characters, built by count because a plain literal would
    // end at the first one.
    const std::string texts[] = {
        "", "        ", "abc xyz", "#&'@^_`{|}~;<>/", "\x80\xa0\xfe\xff", std::string(3, '\0'),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE("text of " + std::to_string(text.size()) + " characters");
        FillFrame(0xEE);
        DrawTextLine(100, text);
        // One comparison after both calls is enough: a glyph drawn by mistake would leave its
        // number, and an erase would leave backdrop pixels in place of 0xEE.
        EraseTextLine(100, text);
        EXPECT_EQ(FirstDifference(FrameCopy(), Image(kFrameBytes, 0xEE)), "");
    }
}

TEST_F(GlyphLines, GlyphsWithoutACharacterAreNeverDrawn) {
    const uint8_t kMark = 0xC3;
    // With the rest of the store zero, and zeros skipped, only the four marked glyphs could put
    // kMark on the screen.
    std::memset(GlyphStore, 0, sizeof GlyphStore);
    for (int n : {27, 28, 56, 57}) std::memset(GlyphStore[n - 1], kMark, kGlyphBytes);
    for (int code = 0; code < 256; ++code) {
        DrawTextLine(90, std::string(1, char(code)));
        const uint8_t* frame = FrameBuffer();
        ASSERT_EQ(std::find(frame, frame + kFrameBytes, kMark), frame + kFrameBytes) << "character code " << code;
    }
}

TEST_F(GlyphLines, OnlyTheFirst255CharactersCount) {
    PatternGlyphs();
    std::string text;
    for (int i = 0; i < 300; ++i) text += char('A' + i % 26);
    DrawTextLine(60, text);
    Image longLine = FrameCopy();
    FillFrame(0);
    DrawTextLine(60, text.substr(0, 255));
    // Guards against two blank frames passing as equal.
    EXPECT_NE(longLine, Image(kFrameBytes, 0));
    EXPECT_EQ(FirstDifference(longLine, FrameCopy()), "");
}

struct ClipCase {
    const char* name;
    int16_t row;
    int length;
};

// Fourteen characters fit across the screen, so those cases test the rows alone; 25 characters run
// from column -51 to 348 and pass both sides. Row 32767 plus a glyph's height no longer fits in 16
// bits, so a sum kept in int16_t would wrap.
const ClipCase kClipCases[] = {
    {"25 characters", 73, 25},
    {"row -5", -5, 14},
    {"row 190", 190, 14},
    {"row -17, one row shows", -17, 14},
    {"row -18, nothing shows", -18, 14},
    {"row 199, one row shows", 199, 14},
    {"row 200, nothing shows", 200, 14},
    {"40 characters at the top", 0, 40},
    {"row -32768", -32768, 19},
    {"row 32767", 32767, 19},
    {"255 characters at the bottom", 185, 255},
};

// Guard bands of the PC's memory just before and just after the frame buffer.
constexpr int kGuardBytes = 4096;
// Segments count in units of 16 bytes, so 4096 bytes back is 256 segments lower.
uint8_t* GuardBefore() { return MemoryAt(uint16_t(kVgaSegment - kGuardBytes / 16), 0); }
// Offset 64000 fits in 16 bits, but the band's end, 68096, does not, so callers walk the band
// through the returned pointer rather than by raising the offset.
uint8_t* GuardAfter() { return MemoryAt(kVgaSegment, uint16_t(kFrameBytes)); }
bool GuardsIntact(uint8_t value) {
    auto intact = [value](const uint8_t* p) {
        return std::all_of(p, p + kGuardBytes, [value](uint8_t b) { return b == value; });
    };
    return intact(GuardBefore()) && intact(GuardAfter());
}

// The line's box cut to the screen: solid glyphs cover exactly that.
Image ClippedBox(int16_t row, int length, uint8_t outside, const uint8_t* inside) {
    Image image(kFrameBytes, outside);
    int left = 174 - 9 * length;
    // The sums are done in int, so row 32767 gives an empty range instead of wrapping. At row -17
    // the range is 0 to 1, one row; at row -18 it is empty.
    for (int y = std::max(0, int(row)); y < std::min(kHeight, row + 18); ++y) {
        for (int x = std::max(0, left); x < std::min(kWidth, left + 16 * length); ++x) {
            image[y * kWidth + x] = inside[y * kWidth + x];
        }
    }
    return image;
}

TEST_F(GlyphLines, LinesPastTheEdgesAreClippedNeverWrapped) {
    const uint8_t kGuard = 0x5A;
    SolidGlyphs();
    const Image ink(kFrameBytes, uint8_t(GlyphNumber('A')));
    for (const ClipCase& c : kClipCases) {
        SCOPED_TRACE(c.name);
        std::memset(GuardBefore(), kGuard, kGuardBytes);
        std::memset(GuardAfter(), kGuard, kGuardBytes);
        FillFrame(0xEE);
        const std::string text(size_t(c.length), 'A');

        DrawTextLine(c.row, text);
        // Comparing the whole frame catches wrapping sideways, since column 320 of a row is column
        // 0 of the next. The guards catch writes before the first or after the last pixel.
        EXPECT_EQ(FirstDifference(FrameCopy(), ClippedBox(c.row, c.length, 0xEE, ink.data())), "");
        EXPECT_TRUE(GuardsIntact(kGuard));

        EraseTextLine(c.row, text);
        // The frame is not refilled after the draw, so the erase must replace all the ink inside
        // the box and leave 0xEE outside it.
        EXPECT_EQ(FirstDifference(FrameCopy(), ClippedBox(c.row, c.length, 0xEE, Backdrop)), "");
        EXPECT_TRUE(GuardsIntact(kGuard));
    }
}

// The pixels a line covers, as a draw on an empty screen shows them (0 elsewhere).
Image LineAlone(int16_t row, const std::string& text) {
    // This wipes the frame, so callers take these pictures before they set up the screen under
    // test.
    FillFrame(0);
    DrawTextLine(row, text);
    return FrameCopy();
}

TEST_F(GlyphLines, EraseRewritesExactlyTheDrawnPixelsFromTheBackdrop) {
    PatternGlyphs();
    const std::string text = "ERASE 42 [\"OK\"]";
    Image drawn = LineAlone(113, text);
    FillFrame(0xEE);
    DrawTextLine(113, text);
    EraseTextLine(113, text);

    Image want(kFrameBytes);
    // The drawn picture serves as a mask: erasing goes by the glyphs' own pixels, not by the
    // line's box, so see-through pixels keep 0xEE.
    for (int o = 0; o < kFrameBytes; ++o) want[o] = drawn[o] != 0 ? Backdrop[o] : 0xEE;
    EXPECT_EQ(FirstDifference(FrameCopy(), want), "");
}

TEST_F(GlyphLines, ErasingOneOfTwoOverlappingLinesRestoresTheBackdrop) {
    PatternGlyphs();
    const std::string upper = "KRETOX", lower = "INTRO 94";
    Image upperAlone = LineAlone(73, upper);
    Image lowerAlone = LineAlone(80, lower);

    LoadFrame(Backdrop);
    DrawTextLine(73, upper);
    DrawTextLine(80, lower);
    EraseTextLine(73, upper);

    Image want(kFrameBytes);
    for (int o = 0; o < kFrameBytes; ++o) {
        // The lines share rows 80 to 90. Erasing the upper one puts backdrop wherever it had ink,
        // even where the lower line was drawn over it, so the lower line survives only where the
        // upper was see-through.
        bool lowerShows = upperAlone[o] == 0 && lowerAlone[o] != 0;
        want[o] = lowerShows ? lowerAlone[o] : Backdrop[o];
    }
    EXPECT_EQ(FirstDifference(FrameCopy(), want), "");

    EraseTextLine(80, lower);
    EXPECT_EQ(FirstDifference(FrameCopy(), Image(Backdrop, Backdrop + kFrameBytes)), "");
}

TEST_F(GlyphLines, PageOfTheRealFontDrawsAndErasesWithoutATrace) {
    LoadFrame(FontSheet);
    // Capture reads the frame buffer, so the sheet must be on the screen first and the backdrop
    // loaded only afterwards.
    CaptureGlyphs();
    LoadFrame(Backdrop);
    const Image backdrop(Backdrop, Backdrop + kFrameBytes);
    const std::string page[] = {
        "ABCDEFGHIJKLMNOPQRS", "TUVWXYZ0123456789", "*\"!$:.,\\?-+=[]%()", "  1994  ", "KRETOX", "[\"-\"]",
    };
    // Rows 20 apart leave two free rows between glyphs 18 high, so no line touches another.
    const int16_t rows[] = {73, 93, 113, 133, 153, 173};

    for (int i = 0; i < 6; ++i) DrawTextLine(rows[i], page[i]);
    EXPECT_NE(FirstDifference(FrameCopy(), backdrop), "") << "the page drew nothing";

    // The effects change colours, never pixels.
    Palette shifted = BackdropPalette;
    // Three bytes make one palette entry, so each index takes the colour of the next and the last
    // takes the first's. Erasing restores indices, so the result must not change.
    std::rotate(shifted.begin(), shifted.begin() + 3, shifted.end());
    UploadPalette(shifted);

    for (int i = 0; i < 6; ++i) EraseTextLine(rows[i], page[i]);
    EXPECT_EQ(FirstDifference(FrameCopy(), backdrop), "");
}

}   // namespace
