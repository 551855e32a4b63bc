// The glyph font cut from the font sheet, and text lines drawn over the backdrop.
#pragma once
#include <cstdint>
#include <string_view>

constexpr int kGlyphCount = 57;   // numbered 1..57
constexpr int kGlyphWidth = 16;
constexpr int kGlyphHeight = 18;
constexpr int kGlyphBytes = kGlyphWidth * kGlyphHeight;   // column by column: 18*x + y
// A text line holds at most this many characters; any past them are ignored, and
// they do not count in its length.
constexpr int kMaxLineChars = 255;

// Glyph n is GlyphStore[n - 1]; filled once by CaptureGlyphs.
extern uint8_t GlyphStore[kGlyphCount][kGlyphBytes];

// Precondition: the frame buffer holds the font sheet byte for byte.
void CaptureGlyphs();
// Draws the glyph pixels that are not 0; clipped at the screen's edges, never wrapped.
// A character without a glyph draws nothing but takes its 16 columns, as a space does.
void DrawTextLine(int16_t row, std::string_view text);
// Puts back the backdrop's pixels exactly where DrawTextLine(row, text) wrote.
void EraseTextLine(int16_t row, std::string_view text);
