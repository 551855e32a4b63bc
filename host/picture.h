// Turning what the PC shows into RGB pictures: mode 13h through the DAC, text modes
// with the console font. Shared by both hosts and kretox-capture.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct RgbImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;   // width * height * 3
};

// 320x200 for mode 13h, 640x400 for text (8x16 cells). Components are 8-bit.
RgbImage RenderShown(uint8_t mode, const uint8_t* memory, const uint8_t* dac,
                     int cursorRow, int cursorColumn, bool cursorOn);
// Nearest-neighbour scaling (sharp pixels).
RgbImage ScaleNearest(const RgbImage& source, int width, int height);
// The 4:3 size the pictures are scaled to: 1280x960.
RgbImage ScaleTo4By3(const RgbImage& source);

// Writes a PNG; false with `error` set on failure (nothing left under `path`).
bool WritePng(const std::string& path, const RgbImage& image, std::string& error);
