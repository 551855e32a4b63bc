// Turning what the PC shows into RGB pictures: mode 13h through the DAC, text modes
// with the console font, and scaling them. Shared by the window, the web page and
// kretox-capture, and by the tests that look at frames; png_file.h writes them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>
#include "host/frame_image.h"

// The pictures' sizes: text as RenderShown makes it (8x16 cells; mode 13h is the frame
// buffer's size), and the 4:3 size they are scaled to for a monitor's shape.
constexpr int kTextPictureWidth = 640, kTextPictureHeight = 400;
constexpr int kFourByThreeWidth = 1280, kFourByThreeHeight = 960;

struct RgbImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;   // width * height * 3
};

// The frame buffer's size for mode 13h, 640x400 for text (8x16 cells). Components are 8-bit.
RgbImage RenderShown(uint8_t mode, const uint8_t* memory, const uint8_t* dac, int cursorRow, int cursorColumn,
                     bool cursorOn);
// The frame's picture, the text cursor drawn as the VGA blinks it (TextCursorLit).
RgbImage RenderFrame(const FrameImage& frame);

// A 6-bit DAC component as 8 bits, 63 becoming 255, as every picture shows it.
uint8_t WidenDacComponent(uint8_t component);

// Where the red, green and blue bytes go in a 32-bit pixel of a window's surface, a
// texture or the page's canvas.
struct PixelLayout {
    int redShift = 16, greenShift = 8, blueShift = 0;
    uint32_t opaque = 0;   // bits set in every pixel (alpha); alone, it is black
};

inline uint32_t Pack(uint8_t red, uint8_t green, uint8_t blue, const PixelLayout& layout) {
    return layout.opaque | uint32_t(red) << layout.redShift | uint32_t(green) << layout.greenShift |
           uint32_t(blue) << layout.blueShift;
}

// The DAC's 256 colours (768 bytes), widened and packed into `colours` (256 pixels).
void PackDac(const uint8_t* dac, const PixelLayout& layout, uint32_t* colours);
// Mode 13h's pixels as packed ones: `count` frame buffer bytes, each a DAC index, through
// the colours PackDac packed.
void PackGraphics(const uint8_t* memory, const uint32_t* colours, uint32_t* pixels, size_t count);

// Nearest-neighbour scaling (sharp pixels): target pixel (x, y) is source pixel
// (x * source.width / width, y * source.height / height). Empty for an empty size.
RgbImage ScaleNearest(const RgbImage& source, int width, int height);
// The picture at the 4:3 size, kFourByThreeWidth x kFourByThreeHeight.
RgbImage ScaleTo4By3(const RgbImage& source);
