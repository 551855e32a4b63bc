// The canvas picture: mode 13h packed straight through the DAC, because it changes
// with every frame of the show; text through the shared rendering with the console font.
#include "host/web/canvas.h"

#include <array>
#include "host/render.h"
#include "pc/bios_video.h"
#include "pc/memory.h"

namespace {

// ImageData's bytes R, G, B, A in a little-endian word.
constexpr PixelLayout kCanvasLayout{0, 8, 16, 0xFF000000u};

uint32_t* Pixels(CanvasPicture& canvas, int width, int height) {
    canvas.width = width;
    canvas.height = height;
    canvas.pixels.resize(size_t(width) * size_t(height));
    return canvas.pixels.data();
}

void PaintGraphics(CanvasPicture& canvas, const FrameImage& frame) {
    std::array<uint32_t, kDacEntries> colours;
    PackDac(frame.dac.data(), kCanvasLayout, colours.data());
    PackGraphics(frame.memory.data(), colours.data(), Pixels(canvas, kFrameBufferWidth, kFrameBufferHeight),
                 kFrameBufferBytes);
}

void PaintText(CanvasPicture& canvas, const FrameImage& frame) {
    const RgbImage picture = RenderFrame(frame);
    uint32_t* out = Pixels(canvas, picture.width, picture.height);
    const uint8_t* rgb = picture.rgb.data();
    const size_t pixels = size_t(picture.width) * size_t(picture.height);
    for (size_t i = 0; i < pixels; ++i, rgb += 3) out[i] = Pack(rgb[0], rgb[1], rgb[2], kCanvasLayout);
}

}   // namespace

bool PaintCanvas(CanvasPicture& canvas, const FrameImage& frame) {
    if (canvas.painted && SamePicture(frame, canvas.frame)) return false;
    if (frame.mode == kModeGraphics256) {
        PaintGraphics(canvas, frame);
    } else {
        PaintText(canvas, frame);
    }
    CopyFrameImage(frame, canvas.frame);   // keeps the buffers, and an unwritten memory
    canvas.painted = true;
    return true;
}
