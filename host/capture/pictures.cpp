// Pictures of shown frames at the sizes of the --aspect rule.
#include "host/capture/pictures.h"

#include <cstring>
#include "pc/bios_video.h"

namespace {

// The VGA blinks the text cursor at a sixteenth of the frame rate.
constexpr int64_t kCursorHalfPeriodFrames = 8;
constexpr int kGraphicsWidth = 320, kGraphicsHeight = 200;
constexpr int kFourByThreeWidth = 1280, kFourByThreeHeight = 960;

RgbImage Rendered(const FrameImage& frame) {
    return RenderShown(frame.mode, frame.memory.data(), frame.dac.data(), frame.cursorRow,
                       frame.cursorColumn, CaptureCursorOn(frame));
}

}  // namespace

// The blink follows from the frame number alone, not from a clock, so a repeated run draws the
// same cursor: on in frames 0 to 7, off in 8 to 15, on again at 16. Mode 13h has no cursor.
bool CaptureCursorOn(const FrameImage& frame) {
    return frame.mode != kModeGraphics256 && (frame.number / kCursorHalfPeriodFrames) % 2 == 0;
}

RgbImage StillPicture(const FrameImage& frame, Aspect aspect) {
    RgbImage picture = Rendered(frame);
    return aspect == Aspect::FourByThree ? ScaleSharp(picture, kFourByThreeWidth, kFourByThreeHeight) : picture;
}

RgbImage VideoPicture(const FrameImage& frame, Aspect aspect) {
    RgbImage picture = Rendered(frame);
    if (aspect == Aspect::FourByThree) return ScaleSharp(picture, kFourByThreeWidth, kFourByThreeHeight);
    // The width tells graphics from text here: a picture 320 wide is already at the video's size,
    // a 640x400 text picture is halved to it.
    return picture.width == kGraphicsWidth ? picture : HalveImage(picture);
}

void VideoSize(Aspect aspect, int& width, int& height) {
    bool square = aspect == Aspect::OneByOne;
    width = square ? kGraphicsWidth : kFourByThreeWidth;
    height = square ? kGraphicsHeight : kFourByThreeHeight;
}

// Nearest-pixel scaling: each target pixel copies one source pixel, so no new colours appear. A
// size of zero or less on either side gives an empty image, which also keeps the divisions below
// from dividing by zero.
RgbImage ScaleSharp(const RgbImage& source, int width, int height) {
    RgbImage scaled;
    if (source.width <= 0 || source.height <= 0 || width <= 0 || height <= 0) return scaled;
    scaled.width = width;
    scaled.height = height;
    const size_t rowBytes = size_t(width) * 3;
    scaled.rgb.resize(rowBytes * size_t(height));
    std::vector<size_t> from(static_cast<size_t>(width));   // each column's source byte in a row
    // From 320 to 1280 wide, x = 5 takes source pixel 5 * 320 / 1280 = 1, at byte 3. The columns
    // are the same for every row, so they are worked out once.
    for (int x = 0; x < width; ++x) from[size_t(x)] = size_t(int64_t(x) * source.width / width) * 3;
    // No source row is -1, so row 0 is built from the source and the copy from the row above never
    // reaches before the buffer.
    int lastSourceY = -1;
    for (int y = 0; y < height; ++y) {
        const int sourceY = int(int64_t(y) * source.height / height);
        uint8_t* to = scaled.rgb.data() + size_t(y) * rowBytes;
        // Enlarging repeats source rows: from 200 to 960, target rows 0 to 4 all show source row
        // 0, and only the first of them is built pixel by pixel.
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

RgbImage HalveImage(const RgbImage& source) {
    RgbImage half;
    // An odd width or height rounds down, so the last source column or row is left out and the 2x2
    // blocks stay inside the source.
    half.width = source.width / 2;
    half.height = source.height / 2;
    half.rgb.resize(size_t(half.width) * size_t(half.height) * 3);
    const size_t rowBytes = size_t(source.width) * 3;
    for (int y = 0; y < half.height; ++y) {
        const uint8_t* top = source.rgb.data() + size_t(2 * y) * rowBytes;
        const uint8_t* bottom = top + rowBytes;
        uint8_t* out = half.rgb.data() + size_t(y) * size_t(half.width) * 3;
        for (int x = 0; x < half.width * 3; ++x) {
            int column = (x / 3) * 6 + x % 3;   // the left pixel's component in the source
            int sum = top[column] + top[column + 3] + bottom[column] + bottom[column + 3];
            out[x] = uint8_t((sum + 2) / 4);
        }
    }
    return half;
}
