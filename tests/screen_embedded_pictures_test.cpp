// The embedded pictures keep the index layout the effects are written against: the regions
// of the backdrop, the floor's cell rule and perspective, the sky's tile rule, the palette,
// and the font sheet's colours and cells. Also: the drawing tool still writes the committed
// PNGs, and the embedding tool refuses pictures it cannot embed.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include "screen/embedded_pictures.h"
#include "tests/scratch_files.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = kFrameBufferWidth;
constexpr int kH = kFrameBufferHeight;

constexpr int kSkyLastRow = 55;
constexpr int kBandFirstRow = 56, kBandLastRow = 61;
constexpr int kFloorFirstRow = 62;
constexpr int kBankLastRow = 97;
constexpr int kLogoLeft = 20, kLogoRight = 300, kLogoTop = 8, kLogoBottom = 45;
constexpr int kDarkBand = 67;
constexpr int kVanishX = 157, kHorizonY = 1;
constexpr double kRowsPerCellWidth = 18.0;

uint8_t At(int x, int y) { return Backdrop[y * kW + x]; }

bool IsFloor(int i) { return i >= 16 && i <= 65; }
bool IsSky(int i) { return i >= 80 && i <= 94; }
bool IsLogo(int i) { return i == 0 || i == 7 || i == 8 || (i >= 67 && i <= 78); }
bool IsBank(int i) { return i == 7 || i == 8 || (i >= 66 && i <= 77); }
int FloorSet(int i) { return (i - 16) / 25; }
int CellRow(int i) { return (i - 16) % 25 / 5; }
int CellColumn(int i) { return (i - 16) % 5; }

std::string Where(int x, int y) {
    return "column " + std::to_string(x) + ", row " + std::to_string(y) + ": index " + std::to_string(At(x, y));
}

// The sky as the tile rule has it: grid lines 0, tiles 80 + tile row + triangle wave.
int SkyRule(int x, int y) {
    if (y % 7 == 0 || x % 7 == 6) return 0;
    int j = x / 7 % 14;
    return 80 + (y - 1) / 7 + std::min(j, 14 - j);
}

struct Span {
    int left, right;
};

// The one run of pixels matching `inside` on row y; fails the test when there are more.
template <typename Inside>
Span OnlySpan(int y, Inside inside) {
    std::vector<int> columns;
    for (int x = 0; x < kW; ++x) {
        if (inside(At(x, y))) columns.push_back(x);
    }
    if (columns.empty()) {
        ADD_FAILURE() << "row " << y << " has none";
        return {0, -1};
    }
    Span run{columns.front(), columns.back()};
    EXPECT_EQ(int(columns.size()), run.right - run.left + 1) << "row " << y << " is split";
    return run;
}

TEST(BackdropRegions, SkyFollowsTheTileRuleExceptUnderTheLogo) {
    int logoPixels = 0;
    for (int y = 0; y <= kSkyLastRow; ++y) {
        for (int x = 0; x < kW; ++x) {
            int i = At(x, y);
            if (i == SkyRule(x, y)) continue;
            bool inLogoBox = x >= kLogoLeft && x <= kLogoRight && y >= kLogoTop && y <= kLogoBottom;
            ASSERT_TRUE(inLogoBox && IsLogo(i)) << Where(x, y) << ", sky rule " << SkyRule(x, y);
            ++logoPixels;
        }
    }
    EXPECT_GT(logoPixels, 0) << "no logo over the sky";
}

TEST(BackdropRegions, DarkBandWidensTowardsTheFloor) {
    Span previous{kW, -1};
    for (int y = kBandFirstRow; y <= kBandLastRow; ++y) {
        Span band = OnlySpan(y, [](int i) { return i == kDarkBand; });
        EXPECT_LE(band.left, previous.left) << "row " << y;
        EXPECT_GE(band.right, previous.right) << "row " << y;
        for (int x = 0; x < kW; ++x) {
            if (x < band.left || x > band.right) {
                EXPECT_TRUE(IsBank(At(x, y))) << Where(x, y);
            }
        }
        previous = band;
    }
    Span top = OnlySpan(kBandFirstRow, [](int i) { return i == kDarkBand; });
    Span bottom = OnlySpan(kBandLastRow, [](int i) { return i == kDarkBand; });
    EXPECT_EQ(top.left, 62);
    EXPECT_EQ(top.right, 254);
    EXPECT_EQ(bottom.left, 58);
    EXPECT_EQ(bottom.right, 258);
}

TEST(BackdropRegions, FloorWidensBetweenTheBanksToFullWidth) {
    Span previous{0, 0};
    for (int y = kFloorFirstRow; y < kH; ++y) {
        Span floor = OnlySpan(y, IsFloor);
        if (y == kFloorFirstRow) {
            EXPECT_EQ(floor.left, 56);
            EXPECT_EQ(floor.right, 260);
        } else {
            // About 1.7 columns a row on each side, until the screen's edge.
            int leftStep = previous.left - floor.left, rightStep = floor.right - previous.right;
            EXPECT_TRUE(floor.left == 0 || (leftStep >= 1 && leftStep <= 2)) << "row " << y;
            EXPECT_TRUE(floor.right == kW - 1 || (rightStep >= 1 && rightStep <= 2)) << "row " << y;
        }
        if (y > kBankLastRow) {
            EXPECT_EQ(floor.left, 0) << "row " << y;
            EXPECT_EQ(floor.right, kW - 1) << "row " << y;
        }
        for (int x = 0; x < kW; ++x) {
            if (x < floor.left || x > floor.right) {
                EXPECT_TRUE(IsBank(At(x, y))) << Where(x, y);
            }
        }
        previous = floor;
    }
}

TEST(BackdropRegions, FloorAndSkyIndicesStayInTheirRows) {
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            if (y < kFloorFirstRow) {
                ASSERT_FALSE(IsFloor(At(x, y))) << Where(x, y);
            }
            if (y > kSkyLastRow) {
                ASSERT_FALSE(IsSky(At(x, y))) << Where(x, y);
            }
        }
    }
}

TEST(Pictures, NeitherHoldsIndex255) {
    for (const uint8_t* picture : {Backdrop, FontSheet}) {
        const uint8_t* end = picture + kFrameBufferBytes;
        EXPECT_EQ(std::find(picture, end, 255), end) << (picture == Backdrop ? "backdrop" : "font sheet")
                                                     << " at offset " << std::find(picture, end, 255) - picture;
    }
}

// The cell row of each floor row; fails when a row carries more than one.
std::vector<int> CellRowsOfTheFloor() {
    std::vector<int> rows(kH, -1);
    for (int y = kFloorFirstRow; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            if (!IsFloor(At(x, y))) continue;
            if (rows[y] == -1) rows[y] = CellRow(At(x, y));
            EXPECT_EQ(CellRow(At(x, y)), rows[y]) << Where(x, y);
        }
    }
    return rows;
}

TEST(BackdropFloor, CellRowBandsBeginAtTheStoredRowsAndCountUpModuloFive) {
    const std::vector<int> kStarts = {62,  64,  65,  66,  68,  69,  70,  72,  73,  75,  76,  78,  80,
                                      81,  83,  85,  87,  90,  92,  94,  97,  100, 103, 106, 109, 112,
                                      116, 120, 124, 129, 134, 139, 145, 151, 158, 165, 174, 183, 193};
    std::vector<int> rows = CellRowsOfTheFloor();
    std::vector<int> starts;
    for (int y = kFloorFirstRow; y < kH; ++y) {
        if (y == kFloorFirstRow || rows[y] != rows[y - 1]) {
            EXPECT_EQ(rows[y], int(starts.size()) % 5) << "band starting at row " << y;
            starts.push_back(y);
        }
    }
    EXPECT_EQ(starts, kStarts);
}

TEST(BackdropFloor, AlongARowTheCellColumnsCountUpAndTheSetsAlternate) {
    for (int y = kFloorFirstRow; y < kH; ++y) {
        Span floor = OnlySpan(y, IsFloor);
        for (int x = floor.left + 1; x <= floor.right; ++x) {
            int a = At(x - 1, y), b = At(x, y);
            if (a == b) continue;
            bool sameSet = FloorSet(a) == FloorSet(b) && CellColumn(b) == CellColumn(a) + 1;
            bool nextSquare = FloorSet(a) != FloorSet(b) && CellColumn(a) == 4 && CellColumn(b) == 0;
            ASSERT_TRUE(sameSet || nextSquare) << Where(x - 1, y) << " then " << Where(x, y);
        }
    }
}

TEST(BackdropFloor, DownTheVanishingColumnTheSetsAlternateEveryFiveBands) {
    constexpr int kColumn = 156;
    EXPECT_EQ(FloorSet(At(kColumn, kFloorFirstRow)), 1) << "band 0 at column 156";
    for (int y = kFloorFirstRow + 1; y < kH; ++y) {
        int above = At(kColumn, y - 1), here = At(kColumn, y);
        EXPECT_EQ(CellColumn(here), CellColumn(above)) << Where(kColumn, y);
        bool newSquare = CellRow(above) == 4 && CellRow(here) == 0;
        EXPECT_EQ(FloorSet(here) != FloorSet(above), newSquare) << Where(kColumn, y);
    }
}

// Where a cell column ends on a floor row, the boundary lies on a line through the vanishing
// point: a whole number k of cell widths (y - 1) / 18 from column 157, the k of neighbouring
// boundaries one apart.
TEST(BackdropFloor, CellColumnsAreStraightLinesThroughTheVanishingPoint) {
    for (int y = kFloorFirstRow; y < kH; ++y) {
        Span floor = OnlySpan(y, IsFloor);
        double cellWidth = (y - kHorizonY) / kRowsPerCellWidth;
        long previousK = 0;
        bool first = true;
        for (int x = floor.left + 1; x <= floor.right; ++x) {
            if (At(x, y) == At(x - 1, y)) continue;
            double cells = (x - kVanishX) / cellWidth;
            long k = std::lround(cells);
            EXPECT_NEAR(x, kVanishX + k * cellWidth, 1.0) << "boundary at " << Where(x, y);
            if (!first) {
                EXPECT_EQ(k, previousK + 1) << "boundary at " << Where(x, y);
            }
            previousK = k;
            first = false;
        }
    }
}

struct ColourSpan {
    int first, last;
    std::vector<std::array<int, 3>> colours;   // one for the whole run, or one per entry
};

TEST(BackdropPalette, HoldsTheColoursTheShowIsDrawnIn) {
    // clang-format off
    const std::vector<ColourSpan> kSpans = {
        {0, 0, {{0, 0, 0}}},
        {1, 1, {{0, 0, 0}}},
        {2, 2, {{48, 0, 0}}},
        {7, 8, {{42, 42, 42}, {21, 21, 21}}},
        {16, 40, {{59, 0, 0}}},
        {41, 65, {{63, 49, 0}}},
        {66, 79, {{0, 0, 0},    {4, 4, 4},    {9, 9, 9},    {14, 14, 14}, {18, 18, 18},
                  {23, 23, 23}, {28, 28, 28}, {33, 33, 33}, {38, 38, 38}, {43, 43, 43},
                  {48, 48, 48}, {53, 53, 53}, {58, 58, 58}, {63, 63, 63}}},
        {80, 94, {{0, 0, 28},  {0, 0, 36},  {0, 0, 45}, {0, 0, 54}, {0, 0, 63},
                  {0, 13, 63}, {0, 27, 63}, {0, 41, 63}, {0, 27, 63}, {0, 13, 63},
                  {0, 0, 63},  {0, 0, 54},  {0, 0, 45}, {0, 0, 36}, {0, 0, 28}}},
        {100, 100, {{1, 50, 0}}},
        {104, 104, {{1, 38, 0}}},
        {109, 109, {{1, 22, 0}}},
        {111, 111, {{1, 16, 0}}},
        {224, 231, {{0, 0, 0}}},
        {255, 255, {{63, 63, 63}}},
    };
    // clang-format on
    for (const ColourSpan& run : kSpans) {
        for (int e = run.first; e <= run.last; ++e) {
            const std::array<int, 3>& want = run.colours.size() == 1 ? run.colours[0] : run.colours[e - run.first];
            std::array<int, 3> got = {BackdropPalette[3 * e], BackdropPalette[3 * e + 1], BackdropPalette[3 * e + 2]};
            EXPECT_EQ(got, want) << "entry " << e;
        }
    }
    EXPECT_LE(*std::max_element(BackdropPalette.begin(), BackdropPalette.end()), 63);
}

TEST(BackdropPalette, GreenRampDarkensThroughTheTextGreens) {
    for (int e = 96; e <= 111; ++e) {
        EXPECT_LT(BackdropPalette[3 * e + 1], BackdropPalette[3 * (e - 1) + 1]) << "entry " << e;
    }
}

bool InGlyphCell(int x, int y) {
    bool inBand = (y >= 1 && y <= 36) || (y >= 38 && y <= 55);
    return inBand && x < 19 * 16;
}

TEST(FontSheet, DrawsOnlyInTheTextColoursAndOnlyInsideTheCells) {
    const std::set<int> kTextColours = {78, 100, 104, 109, 111};
    std::set<int> used;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            int i = FontSheet[y * kW + x];
            if (i == 0) continue;
            ASSERT_TRUE(kTextColours.count(i)) << "index " << i << " at " << x << "," << y;
            ASSERT_TRUE(InGlyphCell(x, y)) << "index " << i << " at " << x << "," << y;
            used.insert(i);
        }
    }
    EXPECT_EQ(used, kTextColours);
}

// Pixel (x, y) of glyph n (1..57), as the capture cuts it from the sheet.
int GlyphPixel(int n, int x, int y) {
    const int kBandTop[3] = {1, 19, 38};
    int band = (n - 1) / 19, cell = (n - 1) % 19;
    return FontSheet[(kBandTop[band] + y) * kW + 16 * cell + x];
}

TEST(FontSheet, EveryCharacterHasAGlyphAndTheFrameGlyphsFit) {
    for (int n = 1; n <= 55; ++n) {
        if (n == 27 || n == 28) continue;   // cells without a character
        int inked = 0;
        for (int x = 0; x < 16; ++x) {
            for (int y = 0; y < 18; ++y) inked += GlyphPixel(n, x, y) != 0;
        }
        EXPECT_GT(inked, 0) << "glyph " << n;
    }
    // '"' is repeated as an underline: its bar reaches both edges of the cell on the same
    // rows, so a row of them joins without a gap.
    constexpr int kQuote = 40, kBracket = 51;
    int barRows = 0;
    for (int y = 0; y < 18; ++y) {
        bool left = GlyphPixel(kQuote, 0, y) != 0, right = GlyphPixel(kQuote, 15, y) != 0;
        EXPECT_EQ(left, right) << "row " << y;
        barRows += left && right;
    }
    EXPECT_GT(barRows, 0) << "the underline does not reach the cell's edges";
    // '[' is a solid brick of the frame: no hole inside its border.
    for (int x = 1; x < 15; ++x) {
        for (int y = 1; y < 17; ++y) EXPECT_NE(GlyphPixel(kBracket, x, y), 0) << x << "," << y;
    }
}

// A glyph draws in columns 0..14 of its cell, so column 15 keeps the floor between two
// letters, and its outline is never cut: on the edge of that area only the outline's
// green is drawn. The two frame glyphs tile their cells on purpose: '"' runs through the
// whole width as an underline, '[' is a brick of the frame.
TEST(FontSheet, GlyphsStayInsideTheirDrawnArea) {
    constexpr int kOutline = 111, kLastColumn = 14, kQuote = 40, kBracket = 51;
    for (int n = 1; n <= 57; ++n) {
        if (n == kQuote || n == kBracket) continue;
        for (int x = 0; x < 16; ++x) {
            for (int y = 0; y < 18; ++y) {
                int i = GlyphPixel(n, x, y);
                if (i == 0) continue;
                bool edge = x == 0 || x == kLastColumn || y == 0 || y == 17;
                EXPECT_LE(x, kLastColumn) << "glyph " << n << " draws at " << x << "," << y;
                EXPECT_TRUE(x > kLastColumn || !edge || i == kOutline)
                    << "glyph " << n << ": index " << i << " at " << x << "," << y << " cuts its outline";
            }
        }
    }
}

// One rule for counters: every hole of a glyph is closed in the dark green, so no letter
// shows the floor through its middle while another is solid. A transparent pixel that
// cannot reach the cell's border through transparent pixels would be an open counter.
TEST(FontSheet, NoCounterShowsTheFloor) {
    for (int n = 1; n <= 57; ++n) {
        std::array<std::array<bool, 18>, 16> reached{};
        std::vector<std::pair<int, int>> todo;
        for (int x = 0; x < 16; ++x) {
            for (int y = 0; y < 18; ++y) {
                bool border = x == 0 || x == 15 || y == 0 || y == 17;
                if (border && GlyphPixel(n, x, y) == 0) {
                    reached[x][y] = true;
                    todo.push_back({x, y});
                }
            }
        }
        while (!todo.empty()) {
            auto [x, y] = todo.back();
            todo.pop_back();
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                int u = x + dx, v = y + dy;
                if (u < 0 || u > 15 || v < 0 || v > 17 || reached[u][v] || GlyphPixel(n, u, v) != 0) continue;
                reached[u][v] = true;
                todo.push_back({u, v});
            }
        }
        int open = 0;
        for (int x = 0; x < 16; ++x) {
            for (int y = 0; y < 18; ++y) open += GlyphPixel(n, x, y) == 0 && !reached[x][y];
        }
        EXPECT_EQ(open, 0) << "glyph " << n << " has " << open << " pixels of open counter";
    }
}

// Below the middle a letter's face must not melt into its dark outline: beside the dark
// bevel on the bottom and right, at least two in five of the lower half's pixels are a
// green clearly brighter than the outline's, as it shows through the palette.
TEST(FontSheet, LetterLowerHalvesStandApartFromTheOutline) {
    constexpr int kOutline = 111, kFirstLowerRow = 10, kBrighterBy = 12;
    auto green = [](int index) { return BackdropPalette[3 * index + 1]; };
    for (int n = 1; n <= 26; ++n) {
        int inked = 0, apart = 0;
        for (int x = 0; x < 16; ++x) {
            for (int y = kFirstLowerRow; y < 18; ++y) {
                int i = GlyphPixel(n, x, y);
                if (i == 0 || i == kOutline) continue;
                ++inked;
                apart += green(i) >= green(kOutline) + kBrighterBy;
            }
        }
        EXPECT_GE(5 * apart, 2 * inked) << "letter " << char('A' + n - 1) << ": " << apart << " of " << inked
                                        << " lower face pixels stand apart";
    }
}

TEST(Pictures, DrawingToolWritesTheCommittedFiles) {
    const ScratchFolder scratch("pictures");
    const fs::path dir = scratch.path();
    std::string command = "'" KX_PYTHON "' -B '" KX_SOURCE_DIR "/tools/assets/draw_pictures.py' '" + dir.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* name : {"backdrop.png", "fontsheet.png"}) {
        std::vector<uint8_t> committed = ReadBytes(fs::path(KX_SOURCE_DIR) / "assets" / name);
        ASSERT_FALSE(committed.empty()) << name;
        EXPECT_TRUE(ReadBytes(dir / name) == committed) << name << " differs from assets/";
    }
}

// A minimal PNG, to feed the embedding tool pictures of the wrong shape.
struct PngShape {
    int width, height, colourType, depth, paletteEntries;
};

void AppendChunk(std::string& png, const char* kind, const std::string& data) {
    auto be32 = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) png += char(v >> shift & 0xFF);
    };
    be32(uint32_t(data.size()));
    std::string body = std::string(kind, 4) + data;
    png += body;
    be32(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

std::string MakePng(const PngShape& shape) {
    std::string header;
    for (int v : {shape.width, shape.height}) {
        for (int shift = 24; shift >= 0; shift -= 8) header += char(v >> shift & 0xFF);
    }
    header += {char(shape.depth), char(shape.colourType), 0, 0, 0};
    int channels = shape.colourType == 2 ? 3 : 1;
    size_t rowBytes = (size_t(shape.width) * channels * shape.depth + 7) / 8;
    std::string raw(size_t(shape.height) * (rowBytes + 1), '\0');
    std::string packed(compressBound(uLong(raw.size())), '\0');
    uLongf packedSize = uLongf(packed.size());
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
             uLong(raw.size()));
    std::string png = "\x89PNG\r\n\x1a\n";
    AppendChunk(png, "IHDR", header);
    if (shape.paletteEntries > 0) AppendChunk(png, "PLTE", std::string(3 * shape.paletteEntries, '\0'));
    AppendChunk(png, "IDAT", packed.substr(0, packedSize));
    AppendChunk(png, "IEND", "");
    return png;
}

struct EmbedCase {
    const char* what;
    std::string png;
    const char* complaint;   // nullptr: accepted
};

TEST(EmbedPictures, AcceptsOnlyFullSizeIndexedPicturesWithAWholePalette) {
    const std::vector<EmbedCase> kCases = {
        {"good", MakePng({320, 200, 3, 8, 256}), nullptr},
        {"small", MakePng({319, 200, 3, 8, 256}), "is 319x200, must be 320x200"},
        {"tall", MakePng({320, 240, 3, 8, 256}), "is 320x240, must be 320x200"},
        {"rgb", MakePng({320, 200, 2, 8, 0}), "must be 8-bit indexed"},
        {"4-bit", MakePng({320, 200, 3, 4, 16}), "must be 8-bit indexed"},
        {"short palette", MakePng({320, 200, 3, 8, 16}), "has a palette of 16 entries"},
        {"not a PNG", "GIF89a, not a PNG at all", "is not a readable PNG file"},
        {"cut short", MakePng({320, 200, 3, 8, 256}).substr(0, 900), "is not a readable PNG file"},
    };
    const ScratchFolder scratch("embed");
    const fs::path dir = scratch.path();
    fs::path good = dir / "good.png", output = dir / "out.cpp", errors = dir / "errors.txt";
    std::ofstream(good, std::ios::binary) << kCases[0].png;
    for (const EmbedCase& c : kCases) {
        fs::path input = dir / "input.png";
        std::ofstream(input, std::ios::binary) << c.png;
        fs::remove(output);
        // The doubtful picture is tried as the backdrop and as the font sheet.
        for (bool asBackdrop : {true, false}) {
            std::string command = "'" KX_BINARY_DIR "/tools/embed_pictures' '" + (asBackdrop ? input : good).string() +
                                  "' '" + (asBackdrop ? good : input).string() + "' '" + output.string() + "' 2> '" +
                                  errors.string() + "'";
            int status = std::system(command.c_str());
            std::vector<uint8_t> message = ReadBytes(errors);
            std::string text(message.begin(), message.end());
            if (c.complaint == nullptr) {
                EXPECT_EQ(status, 0) << c.what << ": " << text;
                EXPECT_TRUE(fs::exists(output)) << c.what;
            } else {
                EXPECT_NE(status, 0) << c.what;
                EXPECT_NE(text.find(c.complaint), std::string::npos) << c.what << ": " << text;
                EXPECT_NE(text.find(input.string()), std::string::npos) << c.what << ": " << text;
                EXPECT_FALSE(fs::exists(output)) << c.what << ": an output was left behind";
            }
        }
    }
}

}   // namespace
