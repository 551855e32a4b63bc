// Pictures of what the PC shows: mode 13h through the DAC, the text screen with the
// console font, scaling, and PNG files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include "host/console_font.h"
#include "host/png_file.h"
#include "host/render.h"
#include "pc/bios_video.h"
#include "pc/memory.h"
#include "tests/scratch_files.h"

namespace {

namespace fs = std::filesystem;

using Colour = std::vector<uint8_t>;

// Rows lie one after another without padding, three bytes a pixel, so in a picture 320 wide pixel
// (0, 1) starts at byte 960. Nothing checks the range: x and y must lie inside the picture.
Colour PixelAt(const RgbImage& image, int x, int y) {
    const uint8_t* at = &image.rgb[(size_t(y) * image.width + x) * 3];
    return {at[0], at[1], at[2]};
}

// Bare names, folders included, in whatever order the directory yields them. A caller that expects
// more than one entry has to sort them first.
std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    return names;
}

// ---- mode 13h

TEST(Picture, GraphicsPixelsGoThroughTheDacWidenedToEightBits) {
    // Index i holds the 6-bit value i in red, 63 - i in green and i / 2 in blue.
    std::vector<uint8_t> memory(kFrameBufferBytes, 0), dac(kDacBytes, 0);
    // Pixel i of the top row has index i, so in the checks below a column number is also the
    // colour index and its 6-bit red value.
    for (int i = 0; i < 64; ++i) {
        memory[i] = uint8_t(i);
        dac[3 * i + 0] = uint8_t(i);
        dac[3 * i + 1] = uint8_t(63 - i);
        dac[3 * i + 2] = uint8_t(i / 2);
    }
    const RgbImage image = RenderShown(kModeGraphics256, memory.data(), dac.data(), 0, 0, false);
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 200);

    // Anchors of the widening: black stays black, full stays full, the text greys are
    // the CGA's AAh and 55h.
    const std::map<int, int> anchors = {{0, 0}, {1, 4}, {21, 0x55}, {32, 130}, {42, 0xAA}, {63, 255}};
    // The anchors fit v * 4 + v / 16: 21 gives 84 + 1 = 55h, and 63 gives 252 + 3 = 255.
    for (const auto& [six, eight] : anchors) EXPECT_EQ(PixelAt(image, six, 0)[0], eight) << "6-bit " << six;
    // Starts below zero so that black, which widens to 0, still counts as a rise.
    int previous = -1;
    for (int c = 0; c < 64; ++c) {
        const Colour pixel = PixelAt(image, c, 0);
        EXPECT_GT(pixel[0], previous) << "6-bit " << c;      // every step shows
        EXPECT_EQ(pixel[0] >> 2, c);                         // the top six bits are the value
        // Green at column c holds 63 - c, which is the red value of column 63 - c, so both must
        // widen to the same byte.
        EXPECT_EQ(pixel[1], PixelAt(image, 63 - c, 0)[0]);   // each component alike
        previous = pixel[0];
    }
    // Row-major: byte 320 is the first pixel of the second row.
    memory[320] = 63;
    // Entry 63 holds red 63, green 0 and blue 63 / 2 = 31, and 31 widens to 124 + 1 = 125. This is
    // also where the blue component is checked.
    EXPECT_EQ(PixelAt(RenderShown(kModeGraphics256, memory.data(), dac.data(), 0, 0, false), 0, 1),
              (Colour{255, 0, 125}));
}

TEST(Picture, DacComponentsAboveSixBitsAreMasked) {
    std::vector<uint8_t> memory(kFrameBufferBytes, 5), dac(kDacBytes, 0);
    // Bytes 15 to 17 are entry 5, the index that fills the whole screen. Only the low six bits
    // count: FFh and 7Fh become 63 and show as 255, while 40h becomes 0.
    dac[15] = 0xFF;
    dac[16] = 0x40;
    dac[17] = 0x7F;
    const RgbImage image = RenderShown(kModeGraphics256, memory.data(), dac.data(), 0, 0, false);
    EXPECT_EQ(PixelAt(image, 100, 100), (Colour{255, 0, 255}));
}

// The DAC packed for the window's surface and for the page's canvas: each entry
// widened as the pictures show it, its bytes where the layout puts them.
TEST(Picture, TheDacIsPackedInTheTargetsLayout) {
    std::vector<uint8_t> dac(kDacBytes, 0);
    const uint8_t entries[][4] = {{1, 63, 0, 32}, {2, 0xFF, 0x40, 0x7F}, {255, 1, 2, 3}};   // index, R, G, B
    // Each entry takes three bytes, so entry 255 lands at byte 765, the last triple. Checking it
    // shows that the packing reaches the end of the table.
    for (const auto& e : entries) std::copy(e + 1, e + 4, &dac[size_t(3 * e[0])]);
    const struct {
        const char* what;
        PixelLayout layout;
        uint32_t expected[3];   // entries 1, 2 and 255
    } cases[] = {
        {"surface XRGB", {16, 8, 0, 0}, {0x00FF0082u, 0x00FF00FFu, 0x0004080Cu}},
        {"canvas RGBA in a little-endian word", {0, 8, 16, 0xFF000000u}, {0xFF8200FFu, 0xFFFF00FFu, 0xFF0C0804u}},
    };
    for (const auto& c : cases) {
        uint32_t colours[kDacEntries];
        // A layout gives the shifts of red, green and blue and then the bits set in every word.
        // Entry 1 widens to FFh, 00h, 82h: with shifts 16, 8, 0 that is 00FF0082h, and with 0, 8,
        // 16 and the opaque bits it is FF8200FFh.
        PackDac(dac.data(), c.layout, colours);
        EXPECT_EQ(colours[0], c.layout.opaque) << c.what;   // black
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(colours[entries[i][0]], c.expected[i]) << c.what << ", entry " << i;
    }
}

// ---- text modes

std::vector<uint8_t> BlankScreen(uint8_t attribute = 0x07) {
    // A cell is a character byte followed by its attribute byte. Blanks light no pixels, so a cell
    // shows only its background until a test puts something there.
    std::vector<uint8_t> screen(kTextScreenBytes);
    for (size_t i = 0; i < screen.size(); i += 2) {
        screen[i] = ' ';
        screen[i + 1] = attribute;
    }
    return screen;
}

// The offset assumes 80 columns and two bytes a cell: row 24, column 79 is at 2 * 1999 = 3998. The
// position is not checked, so it must be on the screen.
void PutCell(std::vector<uint8_t>& screen, int row, int column, uint8_t character, uint8_t attribute) {
    screen[2 * (row * 80 + column)] = character;
    screen[2 * (row * 80 + column) + 1] = attribute;
}

// Lit at the cell's centre, where the colour test samples it, so it shows the foreground just as a
// blank shows the background.
constexpr uint8_t kFullBlock = 0xDB;

// The low four bits of an attribute pick the foreground and bits 4 to 6 the background: 4Eh is
// colour 14, yellow, on colour 4, red.
TEST(Picture, TextAttributesUseTheSixteenTextColours) {
    struct Case {
        uint8_t attribute;
        Colour foreground, background;
    };
    const Case cases[] = {
        {0x07, {0xAA, 0xAA, 0xAA}, {0, 0, 0}},
        {0x1F, {0xFF, 0xFF, 0xFF}, {0, 0, 0xAA}},
        {0x4E, {0xFF, 0xFF, 0x55}, {0xAA, 0, 0}},
        {0x26, {0xAA, 0x55, 0x00}, {0, 0xAA, 0}},   // brown, not dark yellow
        {0x78, {0x55, 0x55, 0x55}, {0xAA, 0xAA, 0xAA}},
        {0x8F, {0xFF, 0xFF, 0xFF}, {0, 0, 0}},   // bit 7 blinks; the background stays black
    };
    // An all-black DAC: if text took its colours from here, every expected colour but black would
    // fail.
    const std::vector<uint8_t> dac(kDacBytes, 0);
    for (const Case& c : cases) {
        std::vector<uint8_t> screen = BlankScreen();
        PutCell(screen, 3, 10, kFullBlock, c.attribute);
        PutCell(screen, 3, 11, ' ', c.attribute);
        const RgbImage image = RenderShown(kModeText80, screen.data(), dac.data(), 0, 0, false);
        // Cells are 8 by 16 pixels, and adding 4 and 8 samples the middle of the cell.
        EXPECT_EQ(PixelAt(image, 10 * 8 + 4, 3 * 16 + 8), c.foreground) << "attribute " << int(c.attribute);
        EXPECT_EQ(PixelAt(image, 11 * 8 + 4, 3 * 16 + 8), c.background) << "attribute " << int(c.attribute);
    }
}

// The asset as a person reads it: glyph byte -> 16 rows of '#'/'.'.
std::map<int, std::vector<std::string>> ReadFontAsset() {
    std::ifstream in(std::string(KX_SOURCE_DIR) + "/assets/console_font.txt");
    std::map<int, std::vector<std::string>> glyphs;
    std::string line;
    // No glyph yet, so rows before the first header are dropped.
    int current = -1;
    while (std::getline(in, line)) {
        if (line.rfind("glyph ", 0) == 0) {
            // The number after "glyph " is hexadecimal. Rows are collected under it until the next
            // header, and lines that are neither a header nor eight '#' or '.' are skipped.
            current = std::stoi(line.substr(6), nullptr, 16);
        } else if (current >= 0 && line.size() == 8 && line.find_first_not_of("#.") == std::string::npos) {
            glyphs[current].push_back(line);
        }
    }
    return glyphs;
}

TEST(Picture, TextCellsShowTheGlyphsOfTheFontAsset) {
    const std::map<int, std::vector<std::string>> asset = ReadFontAsset();
    // A file that cannot be opened yields an empty map rather than an error, so it is caught here.
    ASSERT_FALSE(asset.empty());
    const std::vector<uint8_t> dac(kDacBytes, 0);
    for (int byte : {int('A'), int('g'), int('~'), int('0'), 0xAD}) {
        ASSERT_TRUE(asset.count(byte)) << "byte " << byte;
        std::vector<uint8_t> screen = BlankScreen();
        PutCell(screen, 24, 79, uint8_t(byte), 0x07);   // the last cell: the far corner
        const RgbImage image = RenderShown(kModeText80, screen.data(), dac.data(), 0, 0, false);
        const std::vector<std::string>& rows = asset.at(byte);
        ASSERT_EQ(rows.size(), 16u);
        for (int y = 0; y < 16; ++y) {
            std::string drawn;
            // Red alone tells lit from unlit, since attribute 07h draws AAh grey on black.
            for (int x = 0; x < 8; ++x) drawn += PixelAt(image, 79 * 8 + x, 24 * 16 + y)[0] ? '#' : '.';
            EXPECT_EQ(drawn, rows[y]) << "byte " << byte << " row " << y;
        }
    }
}

TEST(Picture, TheFontHasEveryPrintableCharacterAndTheInvertedExclamationMark) {
    std::vector<int> needed;
    for (int byte = 0x21; byte <= 0x7E; ++byte) needed.push_back(byte);
    needed.push_back(0xAD);
    for (int byte : needed) {
        int set = 0;
        // Counts the rows with at least one lit pixel; a glyph left out of the table would be all
        // zero.
        for (uint8_t row : kConsoleFont[byte]) set += row != 0;
        EXPECT_GT(set, 0) << "byte " << byte << " has no glyph";
    }
    // The blank must stay empty, because other tests read pure background from cells that hold it.
    for (uint8_t row : kConsoleFont[' ']) EXPECT_EQ(row, 0);
}

TEST(Picture, TheCursorUnderlinesItsCellInTheForegroundColour) {
    std::vector<uint8_t> screen = BlankScreen();
    PutCell(screen, 5, 20, ' ', 0x1E);
    const std::vector<uint8_t> dac(kDacBytes, 0);
    const Colour yellow{0xFF, 0xFF, 0x55}, blue{0, 0, 0xAA}, black{0, 0, 0};

    const RgbImage on = RenderShown(kModeText80, screen.data(), dac.data(), 5, 20, true);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(PixelAt(on, 20 * 8 + x, 5 * 16 + 14), yellow);
        EXPECT_EQ(PixelAt(on, 20 * 8 + x, 5 * 16 + 15), yellow);
        EXPECT_EQ(PixelAt(on, 20 * 8 + x, 5 * 16 + 13), blue);
    }
    EXPECT_EQ(PixelAt(on, 21 * 8, 5 * 16 + 15), black);

    // With the cursor hidden the position has no effect, so this picture also serves as the
    // reference for the positions off the screen below.
    const RgbImage off = RenderShown(kModeText80, screen.data(), dac.data(), 5, 20, false);
    EXPECT_EQ(PixelAt(off, 20 * 8, 5 * 16 + 15), blue);

    // A cursor off the screen draws nothing.
    for (auto [row, column] : {std::pair{25, 0}, std::pair{0, 80}, std::pair{-1, -1}}) {
        // Whole pictures are compared because a missed range check could draw elsewhere: column 80
        // of row 0, taken as a plain offset, is the first cell of row 1.
        const RgbImage away = RenderShown(kModeText80, screen.data(), dac.data(), row, column, true);
        EXPECT_EQ(away.rgb, off.rgb) << "cursor at " << row << ", " << column;
    }
}

TEST(Picture, MonochromeTextIsDrawnLikeColourText) {
    std::vector<uint8_t> screen = BlankScreen();
    PutCell(screen, 0, 0, kFullBlock, 0x07);
    const std::vector<uint8_t> dac(kDacBytes, 0);
    const RgbImage mono = RenderShown(kModeMonoText, screen.data(), dac.data(), 0, 0, false);
    const RgbImage colour = RenderShown(kModeText80, screen.data(), dac.data(), 0, 0, false);
    EXPECT_EQ(mono.rgb, colour.rgb);
}

// ---- scaling

TEST(Picture, NearestScalingKeepsPixelsSharp) {
    RgbImage source;
    source.width = 2;
    source.height = 2;
    // Four grey pixels valued 1 to 4, so each scaled pixel reads as one digit. The target doubles
    // the width and triples the height.
    source.rgb = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
    const RgbImage scaled = ScaleNearest(source, 4, 6);
    ASSERT_EQ(scaled.width, 4);
    ASSERT_EQ(scaled.height, 6);
    const std::vector<std::string> expected = {"1122", "1122", "1122", "3344", "3344", "3344"};
    for (int y = 0; y < 6; ++y) {
        std::string row;
        for (int x = 0; x < 4; ++x) row += char('0' + PixelAt(scaled, x, y)[0]);
        EXPECT_EQ(row, expected[y]) << "row " << y;
    }
    // An empty source or a zero target size gives an empty picture.
    EXPECT_TRUE(ScaleNearest(RgbImage{}, 4, 4).rgb.empty());
    EXPECT_TRUE(ScaleNearest(source, 0, 4).rgb.empty());
}

// Every target pixel against the formula, for sizes that scale up, down, by whole and
// by broken factors, and so repeat rows and columns unevenly.
TEST(Picture, NearestScalingTakesEachPixelFromItsSourcePosition) {
    const std::pair<int, int> sources[] = {{320, 200}, {640, 400}, {7, 3}};
    const std::pair<int, int> targets[] = {{1280, 960}, {640, 480}, {5, 11}, {3, 2}};
    for (auto [sourceWidth, sourceHeight] : sources) {
        RgbImage source;
        source.width = sourceWidth;
        source.height = sourceHeight;
        // The pattern varies from byte to byte, so a pixel taken from a neighbouring row or column
        // is very likely to show.
        for (int i = 0; i < sourceWidth * sourceHeight * 3; ++i) source.rgb.push_back(uint8_t(i * 131 + i / 7));
        for (auto [width, height] : targets) {
            const RgbImage scaled = ScaleNearest(source, width, height);
            // The sizes must hold before the loops below index the scaled pixels by them.
            ASSERT_EQ(scaled.width, width);
            ASSERT_EQ(scaled.height, height);
            int wrong = 0;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    // Rounds down, so the last target pixel stays inside the source: for 320 to
                    // 1280, x = 1279 gives 319.
                    const int fromX = int(int64_t(x) * sourceWidth / width);
                    const int fromY = int(int64_t(y) * sourceHeight / height);
                    const uint8_t* to = &scaled.rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
                    const uint8_t* from = &source.rgb[(size_t(fromY) * size_t(sourceWidth) + size_t(fromX)) * 3];
                    // Counted rather than expected one by one, so that a broken scaler reports one
                    // line per size pair and not up to 1,228,800.
                    wrong += std::memcmp(to, from, 3) != 0;
                }
            }
            EXPECT_EQ(wrong, 0) << sourceWidth << "x" << sourceHeight << " to " << width << "x" << height;
        }
    }
}

TEST(Picture, FourByThreeShowsEverySourceRowAndColumnInOrder) {
    // Each pixel of a 320x200 picture names its own row and column.
    RgbImage source;
    source.width = 320;
    source.height = 200;
    source.rgb.resize(320 * 200 * 3);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            uint8_t* at = &source.rgb[(y * 320 + x) * 3];
            at[0] = uint8_t(y);
            // A column number goes up to 319 and needs two bytes; a row number stays below 200 and
            // fits in one.
            at[1] = uint8_t(x & 0xFF);
            at[2] = uint8_t(x >> 8);
        }
    }
    const RgbImage scaled = ScaleTo4By3(source);
    ASSERT_EQ(scaled.width, 1280);
    ASSERT_EQ(scaled.height, 960);
    std::vector<int> rowRepeats(200, 0), columnRepeats(320, 0);
    int lastRow = 0;
    for (int y = 0; y < 960; ++y) {
        const int row = PixelAt(scaled, 0, y)[0];
        // Rows may repeat but never step back.
        EXPECT_GE(row, lastRow);
        lastRow = row;
        ++rowRepeats[row];
    }
    for (int x = 0; x < 1280; ++x) {
        const Colour pixel = PixelAt(scaled, x, 0);
        ++columnRepeats[pixel[1] | (pixel[2] << 8)];
    }
    // 960 / 200 is 4.8, so 160 rows appear five times and 40 four times, while 1280 / 320 is
    // exactly 4. These counts also show that no row or column was dropped.
    for (int row = 0; row < 200; ++row) EXPECT_TRUE(rowRepeats[row] == 4 || rowRepeats[row] == 5) << "row " << row;
    for (int column = 0; column < 320; ++column) EXPECT_EQ(columnRepeats[column], 4) << "column " << column;
}

// ---- PNG files

RgbImage Gradient(int width, int height) {
    // The bytes wrap past 255, and the three components follow different patterns, so swapped
    // channels would show: pixel 1 is 1, 7, 254.
    RgbImage image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < width * height; ++i) {
        image.rgb.push_back(uint8_t(i));
        image.rgb.push_back(uint8_t(i * 7));
        image.rgb.push_back(uint8_t(255 - i));
    }
    return image;
}

// Any failure returns an empty picture, which then fails the caller's size checks.
RgbImage ReadPng(const fs::path& path) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    RgbImage image;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
    // Set after the header is read, since that step fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it.
    png.format = PNG_FORMAT_RGB;
    image.width = int(png.width);
    image.height = int(png.height);
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) image = RgbImage{};
    png_image_free(&png);
    return image;
}

TEST(Picture, APngFileReadsBackPixelForPixel) {
    const ScratchFolder scratch("picture_png");
    const fs::path dir = scratch.path();
    const fs::path path = dir / "shot.png";
    // A row of 37 pixels is 111 bytes, not a multiple of four, so row padding on either side would
    // spoil the comparison.
    const RgbImage image = Gradient(37, 11);
    std::string why;
    // With -1 the function makes the file itself; otherwise it is handed a descriptor that is
    // already open for writing.
    ASSERT_TRUE(WritePngFile(path.string(), -1, image, why)) << why;
    const RgbImage back = ReadPng(path);
    EXPECT_EQ(back.width, 37);
    EXPECT_EQ(back.height, 11);
    EXPECT_EQ(back.rgb, image.rgb);
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"shot.png"});
}

// A failed PNG file says why and leaves nothing it made; what was there before stays.
TEST(Picture, AFailedPngFileSaysWhyAndLeavesNothingBehind) {
    const ScratchFolder scratch("picture_png_fail");
    const fs::path dir = scratch.path();
    fs::create_directories(dir / "taken.png");   // a directory where the file should go
    // The temporary stream closes at the end of this statement, so the text is on file before any
    // case runs.
    std::ofstream(dir / "old.png") << "an older file";
    RgbImage uneven = Gradient(4, 4);
    // Leaves 47 bytes where 4 by 4 pixels need 48.
    uneven.rgb.pop_back();
    constexpr char kBadPicture[] = "the picture is empty or its size does not match its pixels";
    struct Case {
        std::string name;
        bool made;   // the file is made and open before the PNG is written
        RgbImage image;
        std::string why;
    };
    const Case cases[] = {
        {"missing/shot.png", false, Gradient(4, 4), std::strerror(ENOENT)},
        {"taken.png", false, Gradient(4, 4), std::strerror(EEXIST)},
        {"old.png", false, Gradient(4, 4), std::strerror(EEXIST)},
        {"empty.png", false, RgbImage{}, kBadPicture},
        {"uneven.png", false, uneven, kBadPicture},
        {"made.png", true, uneven, kBadPicture},
    };
    for (const Case& c : cases) {
        const std::string path = (dir / c.name).string();
        const int descriptor = c.made ? open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644) : -1;
        std::string why;
        EXPECT_FALSE(WritePngFile(path, descriptor, c.image, why)) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
        if (c.made) {
            // F_GETFD fails on a closed descriptor, so this checks that the function closes the
            // one it was given even when it fails.
            EXPECT_EQ(fcntl(descriptor, F_GETFD), -1) << c.name << ": left open";
        }
    }
    std::vector<std::string> left = FilesIn(dir);
    std::sort(left.begin(), left.end());
    // "made.png" must be gone although the test created it: the function also removes a file it
    // was handed open. The folder "missing" must not have been created either.
    EXPECT_EQ(left, (std::vector<std::string>{"old.png", "taken.png"}));
    EXPECT_TRUE(fs::is_empty(dir / "taken.png"));
    std::ifstream old(dir / "old.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "an older file");
}

// A full disk is told as the system tells it, not as the library's "Write Error": for a
// picture whose PNG is written at the end, and for one large enough to be written on
// the way.
TEST(Picture, AFullDiskIsToldAsSuch) {
    for (int side : {16, 1024}) {
        RgbImage noise = Gradient(side, side);
        uint32_t state = 12345;
        // Noise hardly compresses, so the larger picture stays near its 3 MiB and is written in
        // pieces. The top byte is used because the low bits of such a generator repeat after a
        // short cycle.
        for (uint8_t& byte : noise.rgb) byte = uint8_t((state = state * 1103515245u + 12345u) >> 24);
        // On Linux this device opens normally and fails each write with ENOSPC.
        const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(full, 0);
        std::string error;
        EXPECT_FALSE(WritePngTo(full, noise, error)) << side;
        close(full);
        EXPECT_EQ(error, "No space left on device") << side;
    }
}

}   // namespace
