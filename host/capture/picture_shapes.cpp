// Pictures of shown frames at the sizes of the --aspect rule.
#include "host/capture/picture_shapes.h"

#include "host/capture/testing.h"
#include "pc/memory.h"

RgbImage StillPicture(const FrameImage& frame, Aspect aspect) {
    RgbImage picture = RenderFrame(frame);
    return aspect == Aspect::FourByThree ? ScaleTo4By3(picture) : picture;
}

RgbImage VideoPicture(const FrameImage& frame, Aspect aspect) {
    RgbImage picture = RenderFrame(frame);
    if (aspect == Aspect::FourByThree) {
        // Text is already 640x400 and goes as it is; a 320x200 graphics picture is doubled, so the
        // pictures sent keep one size when the mode changes.
        return picture.width == kTextPictureWidth ? picture
                                                  : ScaleNearest(picture, kTextPictureWidth, kTextPictureHeight);
    }
    return picture.width == kFrameBufferWidth ? picture : HalveImage(picture);
}

VideoSizes VideoSizesFor(Aspect aspect) {
    if (aspect == Aspect::OneByOne) {
        return VideoSizes{kFrameBufferWidth, kFrameBufferHeight, kFrameBufferWidth, kFrameBufferHeight};
    }
    // The first pair must match what VideoPicture returns for the aspect, the second is the size
    // of the finished video.
    return VideoSizes{kTextPictureWidth, kTextPictureHeight, kFourByThreeWidth, kFourByThreeHeight};
}

RgbImage HalveImage(const RgbImage& source) {
    RgbImage half;
    half.width = source.width / 2;
    half.height = source.height / 2;
    half.rgb.resize(size_t(half.width) * size_t(half.height) * 3);
    const size_t rowBytes = size_t(source.width) * 3;
    for (int y = 0; y < half.height; ++y) {
        const uint8_t* top = source.rgb.data() + size_t(2 * y) * rowBytes;
        const uint8_t* bottom = top + rowBytes;
        uint8_t* out = half.rgb.data() + size_t(y) * size_t(half.width) * 3;
        for (int x = 0; x < half.width * 3; ++x) {
            // For x = 4, the green of output pixel 1, this gives 6 + 1 = 7, the green of source
            // pixel 2; 3 bytes on is pixel 3.
            int column = (x / 3) * 6 + x % 3;   // the left pixel's component in the source
            int sum = top[column] + top[column + 3] + bottom[column] + bottom[column + 3];
            // Adding 2 rounds to the nearest: a sum of 6 gives 2, not 1. The largest sum, 1020,
            // gives 255 and still fits a byte.
            out[x] = uint8_t((sum + 2) / 4);
        }
    }
    return half;
}
