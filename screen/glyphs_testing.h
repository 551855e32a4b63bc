// What tests reach inside the glyph font and the text lines.
#pragma once
#include <cstdint>

// 1..57, or 0 for a character without a glyph (the space among them).
int GlyphNumber(char c);
// The left column of a line of `length` characters: 174 - 9 * length.
int16_t LineLeft(int length);
