// The 4:3 monitor area inside a window of any shape, and the picture scaled into it,
// for windows the host draws itself.
//
// Sharp bilinear (the default) gives every source row and column the same weight on
// screen: the picture is enlarged by the largest whole factor that fits, and the rest
// is one linear step, so only the target rows and columns on a boundary between two
// source pixels mix them. Nearest repeats pixels, 4 and 5 times over for 200 rows in 960.
#pragma once
#include <cstdint>
#include <vector>
#include "host/render.h"
#include "pc/host_link.h"

enum class Scaling : uint8_t { SharpBilinear, Nearest };

struct AreaRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The largest 4:3 area that fits the window, centred; the rest is black bars.
AreaRect LetterboxArea(int windowWidth, int windowHeight);

// One target pixel along an axis: the source pixels it takes, and the second one's
// share in 256ths (0: the first alone).
struct Tap {
    int first = 0, second = 0;
    int weight = 0;
};
constexpr int kWholeWeight = 256;

// The taps of `targetSize` pixels showing `sourceSize` pixels.
std::vector<Tap> AxisTaps(int sourceSize, int targetSize, Scaling scaling);

// A picture in the target's pixel layout.
struct PackedPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

void PackRgb(const RgbImage& picture, const PixelLayout& layout, PackedPicture& out);

// The window's pixels: `pitch` in pixels.
struct Target {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
    PixelLayout layout;
};

struct RowSpan {
    int y = 0, height = 0;
};

// Each draws its picture scaled into LetterboxArea of the target, black around it, and
// returns the spans of target rows it wrote. Unless `whole` is set, the target is taken
// to hold what the last call of either drew, and only the pixels that take a source
// pixel whose colour changed are written.
//
// Mode 13h through the DAC: what changes is known from the memory (rarely) and the
// colours (every frame of the show), so only rows that use a changed colour are looked
// at. `memoryWrites` is the PC's write mark of the memory (pc/host_link.h): while it
// stays, the memory is not looked at; kWritesUncounted compares it with the last.
std::vector<RowSpan> DrawGraphics(const uint8_t* memory, const uint8_t* dac, const Target& target, Scaling scaling,
                                  bool whole, uint64_t memoryWrites = kWritesUncounted);
// Any other picture (the text modes), in the target's layout.
std::vector<RowSpan> DrawPicture(const PackedPicture& picture, const Target& target, Scaling scaling, bool whole);
