// The glyph font: cut once from the font sheet on the screen, then drawn straight
// into the frame buffer and erased by putting the backdrop's pixels back.
#include "screen/glyphs.h"
#include "screen/testing.h"

#include <algorithm>
#include "pc/memory.h"
#include "screen/embedded_pictures.h"

uint8_t GlyphStore[kGlyphCount][kGlyphBytes];

// The sheet holds three bands of 19 cells, each cell 16 columns wide.
constexpr int kBandCount = 3;
constexpr int kCellsPerBand = 19;
// Top sheet row of each band: band 2 starts one row below the end of band 1.
constexpr int kBandTop[kBandCount] = {1, 19, 38};

// Glyph numbers of the first letter and digit, and of the signs in the order listed.
constexpr int kFirstLetterGlyph = 1;
constexpr int kFirstDigitGlyph = 29;
constexpr int kFirstSignGlyph = 39;
constexpr std::string_view kSigns = "*\"!$:.,\\?-+=[]%()";

// LineLeft = kLineAnchor - kLineShift * length.
constexpr int kLineAnchor = 174;
constexpr int kLineShift = 9;

static void CaptureBand(int band) {
    const uint8_t* sheet = FrameBufferView();
    for (int cell = 0; cell < kCellsPerBand; ++cell) {
        uint8_t* glyph = GlyphStore[band * kCellsPerBand + cell];
        for (int x = 0; x < kGlyphWidth; ++x) {
            for (int y = 0; y < kGlyphHeight; ++y) {
                int row = kBandTop[band] + y;
                glyph[kGlyphHeight * x + y] = sheet[row * kFrameBufferWidth + kGlyphWidth * cell + x];
            }
        }
    }
}

void CaptureGlyphs() {
    CaptureBand(0);
    CaptureBand(1);
    CaptureBand(2);
}

int GlyphNumber(char c) {
    if (c >= 'A' && c <= 'Z') return kFirstLetterGlyph + (c - 'A');
    if (c >= '0' && c <= '9') return kFirstDigitGlyph + (c - '0');
    size_t sign = kSigns.find(c);
    if (sign == std::string_view::npos) return 0;
    return kFirstSignGlyph + int(sign);
}

int16_t LineLeft(int length) { return int16_t(kLineAnchor - kLineShift * length); }

// What a line's glyph pixels are painted with.
enum class LineInk { Glyph, Backdrop };

// Paints the pixels where the glyph is not 0, within the part of its cell that lies on
// the screen, so that nothing off the screen is written or wraps onto a neighbouring row.
static void PaintGlyph(int glyphNumber, int left, int top, LineInk ink) {
    const uint8_t* glyph = GlyphStore[glyphNumber - 1];
    uint8_t* frame = FrameBuffer();
    const int fromX = std::max(0, -left), toX = std::min(kGlyphWidth, kFrameBufferWidth - left);
    const int fromY = std::max(0, -top), toY = std::min(kGlyphHeight, kFrameBufferHeight - top);
    for (int y = fromY; y < toY; ++y) {
        const int rowOffset = (top + y) * kFrameBufferWidth + left;
        for (int x = fromX; x < toX; ++x) {
            const uint8_t pixel = glyph[kGlyphHeight * x + y];
            if (pixel == 0) continue;
            frame[rowOffset + x] = ink == LineInk::Glyph ? pixel : Backdrop[rowOffset + x];
        }
    }
}

static void PaintLine(int16_t row, std::string_view text, LineInk ink) {
    text = text.substr(0, kMaxLineChars);
    int left = LineLeft(int(text.size()));
    for (size_t i = 0; i < text.size(); ++i) {
        int glyphNumber = GlyphNumber(text[i]);
        if (glyphNumber == 0) continue;
        PaintGlyph(glyphNumber, left + kGlyphWidth * int(i), row, ink);
    }
}

void DrawTextLine(int16_t row, std::string_view text) { PaintLine(row, text, LineInk::Glyph); }

void EraseTextLine(int16_t row, std::string_view text) { PaintLine(row, text, LineInk::Backdrop); }
