// Cuts the desktop icon from the backdrop: the logo's first letter on its piece of sky,
// in the show's colours, resampled to one square size. The build runs it for every size
// it installs, so a redrawn logo gives new icons.
//
// usage: make_icons BACKDROP.png SIZE OUTPUT.png
//
// The letter is found, not placed by hand: the first run of columns of the sky band that
// carry a logo pixel (neither a sky tile nor a grid line). The square takes that letter
// and a margin of sky; where the letters touch, it starts at the logo's left edge.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "tools/build/indexed_png.h"

namespace {

constexpr int kSkyRows = 56;         // rows 0..55: the sky, with the logo over it
constexpr int kSkyFirstIndex = 80;   // sky tiles are 80..94
constexpr int kSkyLastIndex = 94;
constexpr int kGridLineIndex = 0;
constexpr int kMargin = 3;   // pixels of sky kept around the letter
constexpr int kLargestSize = 1024;

struct Square {
    int left = 0, top = 0, side = 0;
};

struct Image {
    int size = 0;
    std::vector<double> rgb;   // size * size * 3, 0..255
};

bool IsLogo(uint8_t index) { return index != kGridLineIndex && (index < kSkyFirstIndex || index > kSkyLastIndex); }

bool ColumnHasLogo(const IndexedPicture& picture, int x) {
    for (int y = 0; y < kSkyRows; ++y) {
        if (IsLogo(picture.pixels[y * kIndexedWidth + x])) return true;
    }
    return false;
}

bool RowHasLogo(const IndexedPicture& picture, int y) {
    for (int x = 0; x < kIndexedWidth; ++x) {
        if (IsLogo(picture.pixels[y * kIndexedWidth + x])) return true;
    }
    return false;
}

// Centres `length` on [first, last] and keeps it inside 0..limit-1.
int Place(int first, int last, int length, int limit) {
    int start = (first + last + 1 - length) / 2;
    return std::clamp(start, 0, limit - length);
}

// False when no logo pixel lies over the sky.
bool FindFirstLetter(const IndexedPicture& picture, Square& square) {
    int left = 0;
    while (left < kIndexedWidth && !ColumnHasLogo(picture, left)) ++left;
    if (left == kIndexedWidth) return false;
    int right = left;
    while (right + 1 < kIndexedWidth && ColumnHasLogo(picture, right + 1)) ++right;
    int top = 0, bottom = kSkyRows - 1;
    while (!RowHasLogo(picture, top)) ++top;
    while (!RowHasLogo(picture, bottom)) --bottom;

    const int width = right - left + 1, height = bottom - top + 1;
    square.side = std::min(kSkyRows, std::max(width, height) + 2 * kMargin);
    square.left = width + 2 * kMargin <= square.side ? Place(left, right, square.side, kIndexedWidth)
                                                     : std::max(0, left - kMargin);
    square.top = Place(top, bottom, square.side, kSkyRows);
    return true;
}

uint8_t Widen(uint8_t dac) { return uint8_t((dac << 2) | (dac >> 4)); }

Image Cut(const IndexedPicture& picture, const Square& square) {
    Image image{square.side, std::vector<double>(size_t(square.side) * square.side * 3)};
    for (int y = 0; y < square.side; ++y) {
        for (int x = 0; x < square.side; ++x) {
            const uint8_t index = picture.pixels[(square.top + y) * kIndexedWidth + square.left + x];
            for (int c = 0; c < 3; ++c) {
                image.rgb[(size_t(y) * square.side + x) * 3 + c] = Widen(picture.palette[index * 3 + c]);
            }
        }
    }
    return image;
}

// How much of source pixel `source` falls into output pixel `out` along one axis, when
// the source is first enlarged by a whole factor (sharp pixels) and then averaged down.
std::vector<std::vector<double>> AxisWeights(int from, int to) {
    const int factor = std::max(1, (to + from - 1) / from);
    const double span = double(from) * factor / to;   // enlarged pixels per output pixel
    std::vector<std::vector<double>> weights(to, std::vector<double>(from, 0.0));
    for (int out = 0; out < to; ++out) {
        const double begin = out * span, end = begin + span;
        for (int enlarged = int(begin); enlarged < from * factor && enlarged < end; ++enlarged) {
            const double overlap = std::min(end, enlarged + 1.0) - std::max(begin, double(enlarged));
            weights[out][enlarged / factor] += overlap / span;
        }
    }
    return weights;
}

Image Resample(const Image& source, int size) {
    const std::vector<std::vector<double>> weights = AxisWeights(source.size, size);
    Image wide{size, std::vector<double>(size_t(source.size) * size * 3, 0.0)};   // rows of source
    for (int y = 0; y < source.size; ++y) {
        for (int x = 0; x < size; ++x) {
            for (int s = 0; s < source.size; ++s) {
                for (int c = 0; c < 3; ++c) {
                    wide.rgb[(size_t(y) * size + x) * 3 + c] +=
                        weights[x][s] * source.rgb[(size_t(y) * source.size + s) * 3 + c];
                }
            }
        }
    }
    Image out{size, std::vector<double>(size_t(size) * size * 3, 0.0)};
    for (int y = 0; y < size; ++y) {
        for (int s = 0; s < source.size; ++s) {
            for (int i = 0; i < size * 3; ++i) {
                out.rgb[size_t(y) * size * 3 + i] += weights[y][s] * wide.rgb[size_t(s) * size * 3 + i];
            }
        }
    }
    return out;
}

bool WritePng(const std::string& path, const Image& image) {
    std::vector<uint8_t> bytes(image.rgb.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = uint8_t(std::clamp(std::lround(image.rgb[i]), 0L, 255L));
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.size);
    png.height = png_uint_32(image.size);
    png.format = PNG_FORMAT_RGB;
    // libpng removes the file again when writing fails.
    const bool written = png_image_write_to_file(&png, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return written;
}

}   // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_icons BACKDROP.png SIZE OUTPUT.png\n");
        return 2;
    }
    char* end = nullptr;
    const long size = std::strtol(argv[2], &end, 10);
    if (*end != '\0' || size < 1 || size > kLargestSize) {
        std::fprintf(stderr, "make_icons: the size must be 1..%d pixels, got '%s'\n", kLargestSize, argv[2]);
        return 2;
    }
    IndexedPicture backdrop;
    std::string problem;
    if (!ReadIndexedPicture(argv[1], backdrop, problem)) {
        std::fprintf(stderr, "make_icons: %s %s\n", argv[1], problem.c_str());
        return 1;
    }
    Square square;
    if (!FindFirstLetter(backdrop, square)) {
        std::fprintf(stderr, "make_icons: %s has no logo over the sky (rows 0..%d)\n", argv[1], kSkyRows - 1);
        return 1;
    }
    if (!WritePng(argv[3], Resample(Cut(backdrop, square), int(size)))) {
        std::fprintf(stderr, "make_icons: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
