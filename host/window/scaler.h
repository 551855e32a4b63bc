// The 4:3 monitor area inside a window of any shape, and the picture scaled into it
// with sharp (nearest) pixels, for windows the host draws itself.
#pragma once
#include <cstdint>
#include <vector>
#include "host/picture.h"

struct AreaRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The largest 4:3 area that fits the window, centred; the rest is black bars.
AreaRect LetterboxArea(int windowWidth, int windowHeight);

// Where the red, green and blue bytes go in a 32-bit pixel of the target.
struct PixelLayout {
    int redShift = 16, greenShift = 8, blueShift = 0;
    uint32_t opaque = 0;   // bits set in every pixel (alpha); alone, it is black
};

// A picture in the target's pixel layout.
struct PackedPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

void PackRgb(const RgbImage& picture, const PixelLayout& layout, PackedPicture& out);
// Mode 13h straight through the DAC: the same colours as RenderShown gives, at a
// fraction of the cost, for a picture that changes with every frame.
void PackGraphics(const uint8_t* memory, const uint8_t* dac, const PixelLayout& layout,
                  PackedPicture& out);

struct RowSpan {
    int y = 0, height = 0;
};

// Draws the picture scaled into LetterboxArea of the target, black around it, and
// returns the spans of target rows it wrote. `pitch` is in pixels. Unless `whole` is
// set, the target is taken to hold the last picture drawn here, and only the rows
// whose picture rows changed since are written. `picture` is taken over (it is left
// holding an older picture's buffers, to be packed into again).
std::vector<RowSpan> ScaleIntoWindow(PackedPicture& picture, uint32_t* target, int width,
                                     int height, int pitch, uint32_t black, bool whole);
