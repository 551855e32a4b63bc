// The picture on the page's canvas: what the PC showed, at the PC's resolution (320x200
// or 640x400), as the RGBA bytes a canvas takes. The page scales it to 4:3 with sharp
// pixels and black bars.
#pragma once
#include <cstdint>
#include <vector>
#include "host/frame_image.h"

struct CanvasPicture {
    int width = 0, height = 0;
    // width * height pixels; in memory each is the bytes R, G, B, A, as ImageData has
    // them (WebAssembly is little-endian). Opaque.
    std::vector<uint32_t> pixels;
    FrameImage frame{};     // the frame it shows
    bool painted = false;   // false before the first frame
};

// Paints the frame, unless the canvas already shows the same picture; true when the
// picture changed.
bool PaintCanvas(CanvasPicture& canvas, const FrameImage& frame);
