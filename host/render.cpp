// What the PC shows, as RGB pictures.
#include "host/render.h"

#include <array>
#include <cstring>
#include "host/console_font.h"
#include "pc/bios_video.h"
#include "pc/memory.h"
#include "pc/video_defaults.h"

namespace {

// RenderText sizes its picture by these constants while DrawCell places cells by the glyph size,
// without a bounds check. If the two disagreed, cells would land in the wrong place or outside the
// pixels.
static_assert(kTextPictureWidth == kTextColumns * kConsoleGlyphWidth);
static_assert(kTextPictureHeight == kTextRows * kConsoleGlyphHeight);
// Counted from 0 at the top of the cell, and both drawn.
constexpr int kCursorFirstLine = 14;   // the underline cursor of the BIOS's default shape
constexpr int kCursorLastLine = 15;

constexpr uint8_t kDacComponentBits = 0x3F;
constexpr int kForegroundBits = 0x0F;
constexpr int kBackgroundShift = 4;
constexpr int kBackgroundBits = 0x07;   // bit 7 is blink, which a still shows steady

struct Rgb {
    uint8_t r, g, b;
};

// The 16 text colours: the EGA's, which the VGA keeps in text mode.
constexpr int kTextColourCount = 16;
// Filled during static initialisation, from the same 6-bit components the DAC uses, so text and
// graphics widen their colours by one rule. Text must not be rendered before that has run.
const std::array<Rgb, kTextColourCount> kTextColours = [] {
    std::array<Rgb, kTextColourCount> colours{};
    for (int i = 0; i < kTextColourCount; ++i) {
        uint8_t ega[3];
        EgaColour(i, ega);
        colours[size_t(i)] = {WidenDacComponent(ega[0]), WidenDacComponent(ega[1]), WidenDacComponent(ega[2])};
    }
    return colours;
}();

// The pixels start black, three bytes each with no padding between rows; the drawing and scaling
// code here computes its offsets from that.
RgbImage MakeImage(int width, int height) {
    RgbImage image;
    image.width = width;
    image.height = height;
    image.rgb.assign(size_t(width) * height * 3, 0);
    return image;
}

RgbImage RenderGraphics(const uint8_t* memory, const uint8_t* dac) {
    RgbImage image = MakeImage(kFrameBufferWidth, kFrameBufferHeight);
    for (int i = 0; i < kFrameBufferWidth * kFrameBufferHeight; ++i) {
        // A pixel is a palette index and an entry is three bytes, so pixel value 5 takes bytes 15
        // to 17 of `dac`.
        const uint8_t* entry = dac + 3 * memory[i];
        image.rgb[3 * i + 0] = WidenDacComponent(entry[0]);
        image.rgb[3 * i + 1] = WidenDacComponent(entry[1]);
        image.rgb[3 * i + 2] = WidenDacComponent(entry[2]);
    }
    return image;
}

// The caller keeps row and column inside the grid. Attribute 0x4F is colour 15 on colour 4, and
// 0xCF draws the same because its top bit is masked off.
void DrawCell(RgbImage& image, int row, int column, uint8_t character, uint8_t attribute, bool cursorHere) {
    const Rgb foreground = kTextColours[attribute & kForegroundBits];
    const Rgb background = kTextColours[(attribute >> kBackgroundShift) & kBackgroundBits];
    const uint8_t* glyph = kConsoleFont[character];
    // A row of the cell at a time: text pictures are drawn whole, and the page draws one
    // each time the cursor blinks.
    for (int line = 0; line < kConsoleGlyphHeight; ++line) {
        const bool cursorLine = cursorHere && line >= kCursorFirstLine && line <= kCursorLastLine;
        const size_t y = size_t(row * kConsoleGlyphHeight + line);
        uint8_t* at = &image.rgb[(y * size_t(image.width) + size_t(column * kConsoleGlyphWidth)) * 3];
        for (int x = 0; x < kConsoleGlyphWidth; ++x, at += 3) {
            // The test mask starts at the highest bit, the leftmost pixel, and moves right with x.
            // A cursor line ignores the glyph and is foreground throughout.
            const Rgb colour = cursorLine || (glyph[line] & (0x80 >> x)) ? foreground : background;
            at[0] = colour.r;
            at[1] = colour.g;
            at[2] = colour.b;
        }
    }
}

RgbImage RenderText(const uint8_t* memory, int cursorRow, int cursorColumn, bool cursorOn) {
    RgbImage image = MakeImage(kTextPictureWidth, kTextPictureHeight);
    for (int row = 0; row < kTextRows; ++row) {
        for (int column = 0; column < kTextColumns; ++column) {
            const uint8_t* cell = memory + kTextCellBytes * (row * kTextColumns + column);
            // At most one cell matches, and none when the cursor is off or its position lies
            // outside the grid.
            const bool cursorHere = cursorOn && row == cursorRow && column == cursorColumn;
            DrawCell(image, row, column, cell[0], cell[1], cursorHere);
        }
    }
    return image;
}

}   // namespace

// Modes other than kModeGraphics256 are taken as text, so `memory` must then hold a whole screen
// of character and attribute pairs; `dac` is not read for them.
RgbImage RenderShown(uint8_t mode, const uint8_t* memory, const uint8_t* dac, int cursorRow, int cursorColumn,
                     bool cursorOn) {
    if (mode == kModeGraphics256) return RenderGraphics(memory, dac);
    return RenderText(memory, cursorRow, cursorColumn, cursorOn);
}

// Draws a kept frame from its own memory, palette and cursor. TextCursorLit settles whether the
// cursor shows before the drawing starts.
RgbImage RenderFrame(const FrameImage& frame) {
    return RenderShown(frame.mode, frame.memory.data(), frame.dac.data(), frame.cursorRow, frame.cursorColumn,
                       TextCursorLit(frame));
}

// The top two bits are repeated at the bottom so that full brightness reaches 255: 42 gives 168 |
// 2 = 170, and 21 gives 84 | 1 = 85.
uint8_t WidenDacComponent(uint8_t component) {
    const uint8_t c = component & kDacComponentBits;
    return uint8_t((c << 2) | (c >> 4));
}

// Makes the table that PackGraphics looks pixels up in, with room needed for kDacEntries colours.
// It has to be made again when the DAC changes, or pixels keep the old colours.
void PackDac(const uint8_t* dac, const PixelLayout& layout, uint32_t* colours) {
    for (int i = 0; i < kDacEntries; ++i, dac += 3) {
        colours[i] = Pack(WidenDacComponent(dac[0]), WidenDacComponent(dac[1]), WidenDacComponent(dac[2]), layout);
    }
}

// The widening and packing were done once per palette entry, which leaves one lookup per pixel. A
// byte of `memory` may be anything up to 255, so `colours` needs 256 entries.
void PackGraphics(const uint8_t* memory, const uint32_t* colours, uint32_t* pixels, size_t count) {
    for (size_t i = 0; i < count; ++i) pixels[i] = colours[memory[i]];
}

// Made a row at a time: a capture scales every frame, and most rows of a scaled
// picture repeat the row above.
RgbImage ScaleNearest(const RgbImage& source, int width, int height) {
    // A size of zero or less gives an empty picture, and so zero does not reach the divisions
    // below.
    if (source.width <= 0 || source.height <= 0 || width <= 0 || height <= 0) return RgbImage{};
    RgbImage scaled = MakeImage(width, height);
    const size_t rowBytes = size_t(width) * 3;
    std::vector<size_t> from(static_cast<size_t>(width));   // each column's source byte in a row
    // Worked out once for all rows. From 320 columns to 1280, column 7 reads source column 2240 /
    // 1280 = 1, which is byte 3.
    for (int x = 0; x < width; ++x) from[size_t(x)] = size_t(int64_t(x) * source.width / width) * 3;
    // No source row is -1, so the first row is built from the source and the copy below has a row
    // above it to read.
    int lastSourceY = -1;
    for (int y = 0; y < height; ++y) {
        const int sourceY = int(int64_t(y) * source.height / height);
        uint8_t* to = scaled.rgb.data() + size_t(y) * rowBytes;
        // Source rows do not go back as y grows, so a repeat is found in the row just above. From
        // 200 rows to 960, rows 0 to 4 share source row 0 and row 5 starts source row 1.
        if (sourceY == lastSourceY) {
            std::memcpy(to, to - rowBytes, rowBytes);
            continue;
        }
        const uint8_t* row = source.rgb.data() + size_t(sourceY) * size_t(source.width) * 3;
        for (size_t x = 0; x < size_t(width); ++x) std::memcpy(to + 3 * x, row + from[x], 3);
        lastSourceY = sourceY;
    }
    return scaled;
}

// The shape is not kept: a 640x400 text picture grows 2 times across but 2.4 times down.
RgbImage ScaleTo4By3(const RgbImage& source) { return ScaleNearest(source, kFourByThreeWidth, kFourByThreeHeight); }
