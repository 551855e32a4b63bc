// Cuts the desktop icon from the backdrop: the logo's first letter with its outline, in
// the show's colours, transparent beyond the outline, resampled to one square size. The
// build runs it for every size it installs, and once more for the window's own icon,
// which it writes as constant data, so a redrawn logo gives new icons.
//
// usage: make_icons BACKDROP.png SIZE OUTPUT.png|OUTPUT.cpp
//
// The letter is found, not placed by hand: the first run of columns of the sky band that
// carry a logo pixel (neither a sky tile nor a grid line). The square takes that letter
// and a margin of sky; where the letters touch, it starts at the logo's left edge. The
// outline is the grid's colour where it touches the letter; the sky, its grid lines and
// the letter's cast shadow beyond it are left out.
//
// An icon less than half the square's side (16 px) is drawn, not averaged: averaging
// would blur the outline into the letter. Each of its pixels is the letter's where the
// letter covers at least half of it, the outline's colour where it touches such a
// pixel, and transparent elsewhere, so the letter keeps a sharp edge at any size.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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
constexpr int kBytesPerLine = 24;   // of the window icon's constant data
// A drawn icon's letter is lifted towards white by this much (of 255), so its darkest
// shading still stands apart from the outline at a pixel a stroke.
constexpr double kLift = 96;

struct Square {
    int left = 0, top = 0, side = 0;
    int letterLeft = 0, letterRight = 0;   // the first letter's columns
};

// Colours premultiplied by their alpha, so that averaging pixels weighs each by how much
// of it is there.
struct Image {
    int size = 0;
    std::vector<double> rgba;   // size * size * 4: red, green, blue 0..255 times alpha, alpha 0..1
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
    square.letterLeft = left;
    square.letterRight = right;
    return true;
}

uint8_t Widen(uint8_t dac) { return uint8_t((dac << 2) | (dac >> 4)); }

bool IsLetter(const IndexedPicture& picture, const Square& square, int x, int y) {
    return x >= square.letterLeft && x <= square.letterRight && y >= 0 && y < kSkyRows &&
           IsLogo(picture.pixels[y * kIndexedWidth + x]);
}

bool IsOutline(const IndexedPicture& picture, const Square& square, int x, int y) {
    if (picture.pixels[y * kIndexedWidth + x] != kGridLineIndex) return false;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (IsLetter(picture, square, x + dx, y + dy)) return true;
        }
    }
    return false;
}

void SetColour(Image& image, int x, int y, const uint8_t* dac) {
    double* pixel = &image.rgba[(size_t(y) * image.size + x) * 4];
    for (int c = 0; c < 3; ++c) pixel[c] = Widen(dac[c]);
    pixel[3] = 1.0;
}

// The square's letter, and with `outlined` its outline too; the rest transparent.
Image Cut(const IndexedPicture& picture, const Square& square, bool outlined) {
    Image image{square.side, std::vector<double>(size_t(square.side) * square.side * 4, 0.0)};
    for (int y = 0; y < square.side; ++y) {
        for (int x = 0; x < square.side; ++x) {
            const int px = square.left + x, py = square.top + y;
            if (IsLetter(picture, square, px, py) || (outlined && IsOutline(picture, square, px, py))) {
                SetColour(image, x, y, &picture.palette[picture.pixels[py * kIndexedWidth + px] * 3]);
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
    Image wide{size, std::vector<double>(size_t(source.size) * size * 4, 0.0)};   // rows of source
    for (int y = 0; y < source.size; ++y) {
        for (int x = 0; x < size; ++x) {
            for (int s = 0; s < source.size; ++s) {
                for (int c = 0; c < 4; ++c) {
                    wide.rgba[(size_t(y) * size + x) * 4 + c] +=
                        weights[x][s] * source.rgba[(size_t(y) * source.size + s) * 4 + c];
                }
            }
        }
    }
    Image out{size, std::vector<double>(size_t(size) * size * 4, 0.0)};
    for (int y = 0; y < size; ++y) {
        for (int s = 0; s < source.size; ++s) {
            for (int i = 0; i < size * 4; ++i) {
                out.rgba[size_t(y) * size * 4 + i] += weights[y][s] * wide.rgba[size_t(s) * size * 4 + i];
            }
        }
    }
    return out;
}

// The small icon: the letter where it covers half a pixel or more, in its own colours,
// ringed by the outline's colour, transparent beyond.
Image Draw(const IndexedPicture& picture, const Square& square, int size) {
    const Image letter = Resample(Cut(picture, square, false), size);
    auto inside = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < size && y < size && letter.rgba[(size_t(y) * size + x) * 4 + 3] >= 0.5;
    };
    Image image{size, std::vector<double>(size_t(size) * size * 4, 0.0)};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double* pixel = &image.rgba[(size_t(y) * size + x) * 4];
            if (inside(x, y)) {
                const double* covered = &letter.rgba[(size_t(y) * size + x) * 4];
                for (int c = 0; c < 3; ++c) pixel[c] = kLift + (1 - kLift / 255) * covered[c] / covered[3];
                pixel[3] = 1.0;
                continue;
            }
            bool touches = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) touches = touches || inside(x + dx, y + dy);
            }
            if (touches) SetColour(image, x, y, &picture.palette[kGridLineIndex * 3]);
        }
    }
    return image;
}

Image MakeIcon(const IndexedPicture& picture, const Square& square, int size) {
    if (2 * size < square.side) return Draw(picture, square, size);
    return Resample(Cut(picture, square, true), size);
}

// Red, green, blue, alpha bytes, the colours no longer premultiplied.
std::vector<uint8_t> RgbaBytes(const Image& image) {
    std::vector<uint8_t> bytes(image.rgba.size());
    for (size_t i = 0; i < bytes.size(); i += 4) {
        const double alpha = image.rgba[i + 3];
        for (int c = 0; c < 3; ++c) {
            const double colour = alpha > 0 ? image.rgba[i + c] / alpha : 0.0;
            bytes[i + c] = uint8_t(std::clamp(std::lround(colour), 0L, 255L));
        }
        bytes[i + 3] = uint8_t(std::clamp(std::lround(alpha * 255), 0L, 255L));
    }
    return bytes;
}

bool WritePng(const std::string& path, const Image& image) {
    const std::vector<uint8_t> bytes = RgbaBytes(image);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.size);
    png.height = png_uint_32(image.size);
    png.format = PNG_FORMAT_RGBA;
    // libpng removes the file again when writing fails.
    const bool written = png_image_write_to_file(&png, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return written;
}

// The window's icon as constant data (host/window/window_icon.h).
bool WriteSource(const std::string& path, const Image& image) {
    // Written beside the target and renamed, so a failed run leaves no half file behind.
    const std::string temporary = path + ".part";
    const std::vector<uint8_t> bytes = RgbaBytes(image);
    {
        std::ofstream out(temporary);
        out << "// Generated by make_icons from assets/backdrop.png.\n"
            << "#include \"host/window/window_icon.h\"\n\n"
            << "const uint8_t kWindowIcon[" << image.size << " * " << image.size << " * 4] = {";
        for (size_t i = 0; i < bytes.size(); ++i) {
            out << (i % kBytesPerLine == 0 ? "\n    " : " ") << int(bytes[i]) << ',';
        }
        out << "\n};\n";
        if (!out.flush()) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}   // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_icons BACKDROP.png SIZE OUTPUT.png|OUTPUT.cpp\n");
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
    const Image icon = MakeIcon(backdrop, square, int(size));
    const std::string output = argv[3];
    if (!(EndsWith(output, ".cpp") ? WriteSource(output, icon) : WritePng(output, icon))) {
        std::fprintf(stderr, "make_icons: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
