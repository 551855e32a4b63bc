// The 8x16 console font the text screen is drawn with, in code page 437 order (byte
// value = glyph). Built from assets/console_font.txt.
#pragma once
#include <cstdint>

constexpr int kConsoleGlyphs = 256;
constexpr int kConsoleGlyphWidth = 8;
constexpr int kConsoleGlyphHeight = 16;

// Rows top first; bit 7 is the leftmost pixel. Bytes the font lacks are blank.
extern const uint8_t kConsoleFont[kConsoleGlyphs][kConsoleGlyphHeight];
