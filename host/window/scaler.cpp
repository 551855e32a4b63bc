#include "host/window/scaler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include "pc/bios_video.h"
#include "pc/memory.h"

namespace {

constexpr int kAspectWidth = 4, kAspectHeight = 3;
constexpr int kGraphicsWidth = kGraphicsPictureWidth, kGraphicsHeight = kGraphicsPictureHeight;
constexpr int kColourWords = kDacEntries / 64;   // a set of colours as 64-bit words
constexpr size_t kUsualRepeat = 4;               // 320 columns in a 1280-wide area

using ColourSet = std::array<uint64_t, kColourWords>;

enum class Source : uint8_t { None, Graphics, Picture };

// ---- what the target holds, so that a picture that changed in part costs only that
struct Geometry {
    int sourceWidth = 0, sourceHeight = 0;
    int width = 0, height = 0;
    Scaling scaling = Scaling::SharpBilinear;
    AreaRect area;
    std::vector<Tap> columns, rows;   // per column and row of the area
    bool columnsMix = false;          // some column takes two source columns
};
Geometry Drawn;
Source DrawnSource = Source::None;
std::vector<bool> SourceRowChanged;   // this call: the source row differs from the target's

// Mode 13h: the memory and colours drawn, and per source row the colours it uses.
std::vector<uint8_t> DrawnMemory;
std::array<uint32_t, kDacEntries> DrawnColour{};
std::vector<ColourSet> UsedColours;

// Other pictures: the one drawn.
PackedPicture DrawnPicture;

// A target row is made at the source's width first (one source row, or two mixed),
// then widened to the area by the column taps: a mixed row costs a mix per source
// pixel, not per window pixel.
std::vector<uint32_t> SourceRow, SecondSourceRow;

uint32_t Pack(uint8_t red, uint8_t green, uint8_t blue, const PixelLayout& layout) {
    return layout.opaque | uint32_t(red) << layout.redShift | uint32_t(green) << layout.greenShift |
           uint32_t(blue) << layout.blueShift;
}

// Each of the four bytes of a and b mixed, b's share being weight/256.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t weight) {
    const uint32_t keep = kWholeWeight - weight;
    const uint32_t redBlue = ((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight) >> 8 & 0xFF00FFu;
    const uint32_t alphaGreen = (((a >> 8) & 0xFF00FFu) * keep + ((b >> 8) & 0xFF00FFu) * weight) & 0xFF00FF00u;
    return redBlue | alphaGreen;
}

int Clamp(int value, int size) { return std::clamp(value, 0, size - 1); }

// Floor division, for the prescaled pixel just left of the first.
int FloorDiv(int value, int divisor) { return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor); }

Tap NearestTap(int at, int sourceSize, int targetSize) {
    const int source = int(int64_t(at) * sourceSize / targetSize);
    return Tap{source, source, 0};
}

// The target pixel's centre in the prescaled picture, between two prescaled pixels;
// they mix only where they come from two source pixels.
Tap SharpTap(int at, int sourceSize, int targetSize, int prescale) {
    const double prescaled = (at + 0.5) * sourceSize / targetSize * prescale - 0.5;
    const int left = int(std::floor(prescaled));
    const int first = Clamp(FloorDiv(left, prescale), sourceSize);
    const int second = Clamp(FloorDiv(left + 1, prescale), sourceSize);
    const int weight = first == second ? 0 : int(std::lround((prescaled - left) * kWholeWeight));
    if (weight == 0) return Tap{first, first, 0};
    if (weight == kWholeWeight) return Tap{second, second, 0};
    return Tap{first, second, weight};
}

// Sets up the taps for this source and target; true when they differ from the last.
bool SetGeometry(int sourceWidth, int sourceHeight, const Target& target, Scaling scaling) {
    if (Drawn.sourceWidth == sourceWidth && Drawn.sourceHeight == sourceHeight && Drawn.width == target.width &&
        Drawn.height == target.height && Drawn.scaling == scaling) {
        return false;
    }
    Drawn.sourceWidth = sourceWidth;
    Drawn.sourceHeight = sourceHeight;
    Drawn.width = target.width;
    Drawn.height = target.height;
    Drawn.scaling = scaling;
    Drawn.area = LetterboxArea(target.width, target.height);
    Drawn.columns = AxisTaps(sourceWidth, Drawn.area.width, scaling);
    Drawn.rows = AxisTaps(sourceHeight, Drawn.area.height, scaling);
    Drawn.columnsMix =
        std::any_of(Drawn.columns.begin(), Drawn.columns.end(), [](const Tap& tap) { return tap.weight != 0; });
    return true;
}

void AddRow(std::vector<RowSpan>& spans, int y) {
    if (!spans.empty() && spans.back().y + spans.back().height == y) ++spans.back().height;
    else spans.push_back(RowSpan{y, 1});
}

// ---- one target row: the source row's colours, mixed with the next one's, widened

void GraphicsColours(int sourceRow, uint32_t* out) {
    const uint8_t* pixels = &DrawnMemory[size_t(sourceRow) * kGraphicsWidth];
    for (int x = 0; x < kGraphicsWidth; ++x) out[x] = DrawnColour[pixels[x]];
}

void PictureColours(int sourceRow, uint32_t* out) {
    const uint32_t* pixels = &DrawnPicture.pixels[size_t(sourceRow) * size_t(DrawnPicture.width)];
    std::copy(pixels, pixels + DrawnPicture.width, out);
}

// The area's part of a target row from a row of source width.
void Widen(const uint32_t* source, uint32_t* out) {
    const std::vector<Tap>& columns = Drawn.columns;
    const size_t width = columns.size(), sourceWidth = size_t(Drawn.sourceWidth);
    if (!Drawn.columnsMix && width % sourceWidth == 0) {
        const size_t repeat = width / sourceWidth;
        if (repeat == kUsualRepeat) {
            // One 16-byte store a pixel: the window's usual 4x writes a third faster so.
            for (size_t x = 0; x < sourceWidth; ++x, out += kUsualRepeat) {
                const uint32_t c = source[x];
                const uint32_t quad[kUsualRepeat] = {c, c, c, c};
                std::memcpy(out, quad, sizeof quad);
            }
            return;
        }
        for (size_t x = 0; x < sourceWidth; ++x, out += repeat) std::fill_n(out, repeat, source[x]);
        return;
    }
    for (size_t x = 0; x < width; ++x) {
        const Tap& tap = columns[size_t(x)];
        out[x] = tap.weight == 0 ? source[tap.first] : Mix(source[tap.first], source[tap.second], uint32_t(tap.weight));
    }
}

void MakeSourceRow(const Tap& tap, void (*colours)(int, uint32_t*)) {
    colours(tap.first, SourceRow.data());
    if (tap.weight == 0) return;
    colours(tap.second, SecondSourceRow.data());
    for (size_t x = 0; x < SourceRow.size(); ++x) {
        SourceRow[x] = Mix(SourceRow[x], SecondSourceRow[x], uint32_t(tap.weight));
    }
}

// Writes the target rows whose source rows changed (all, when `whole`).
std::vector<RowSpan> DrawRows(const Target& target, bool whole, void (*colours)(int, uint32_t*)) {
    const AreaRect& area = Drawn.area;
    const uint32_t black = target.layout.opaque;
    SourceRow.resize(size_t(Drawn.sourceWidth));
    SecondSourceRow.resize(size_t(Drawn.sourceWidth));
    std::vector<RowSpan> spans;
    int copyable = -1;   // the source row that the target row above holds alone, if written now
    for (int y = 0; y < target.height; ++y) {
        uint32_t* row = target.pixels + size_t(y) * size_t(target.pitch);
        const bool inArea = y >= area.y && y < area.y + area.height && area.width > 0;
        if (!inArea) {
            if (!whole) continue;
            std::fill(row, row + target.width, black);
            AddRow(spans, y);
            continue;
        }
        const Tap& tap = Drawn.rows[size_t(y - area.y)];
        if (!whole && !SourceRowChanged[size_t(tap.first)] && !SourceRowChanged[size_t(tap.second)]) {
            copyable = -1;
            continue;
        }
        if (whole) {
            std::fill(row, row + area.x, black);
            std::fill(row + area.x + area.width, row + target.width, black);
        }
        uint32_t* out = row + area.x;
        if (tap.weight == 0 && tap.first == copyable) {
            std::memcpy(out, out - target.pitch, size_t(area.width) * sizeof(uint32_t));
        } else {
            MakeSourceRow(tap, colours);
            Widen(SourceRow.data(), out);
        }
        copyable = tap.weight == 0 ? tap.first : -1;
        AddRow(spans, y);
    }
    return spans;
}

// Mode 13h's source rows: one whose pixels changed is kept again, with its colours.
void TakeGraphicsRow(int y, const uint8_t* memory) {
    std::memcpy(&DrawnMemory[size_t(y) * kGraphicsWidth], memory, kGraphicsWidth);
    ColourSet& used = UsedColours[size_t(y)];
    used.fill(0);
    for (int x = 0; x < kGraphicsWidth; ++x) used[memory[x] / 64] |= uint64_t(1) << (memory[x] % 64);
}

bool SharesColour(const ColourSet& a, const ColourSet& b) {
    for (int i = 0; i < kColourWords; ++i) {
        if (a[size_t(i)] & b[size_t(i)]) return true;
    }
    return false;
}

}   // namespace

bool ParseScaling(const char* text, Scaling& scaling) {
    if (!text || !*text || std::strcmp(text, "sharp") == 0) {
        scaling = Scaling::SharpBilinear;
        return true;
    }
    if (std::strcmp(text, "nearest") == 0) {
        scaling = Scaling::Nearest;
        return true;
    }
    return false;
}

AreaRect LetterboxArea(int windowWidth, int windowHeight) {
    AreaRect area{0, 0, windowWidth, windowHeight};
    if (int64_t(windowWidth) * kAspectHeight > int64_t(windowHeight) * kAspectWidth) {
        area.width = windowHeight * kAspectWidth / kAspectHeight;
    } else {
        area.height = windowWidth * kAspectHeight / kAspectWidth;
    }
    area.x = (windowWidth - area.width) / 2;
    area.y = (windowHeight - area.height) / 2;
    return area;
}

std::vector<Tap> AxisTaps(int sourceSize, int targetSize, Scaling scaling) {
    std::vector<Tap> taps;
    if (sourceSize <= 0 || targetSize <= 0) return taps;
    const int prescale = std::max(1, targetSize / sourceSize);
    for (int at = 0; at < targetSize; ++at) {
        taps.push_back(scaling == Scaling::Nearest ? NearestTap(at, sourceSize, targetSize)
                                                   : SharpTap(at, sourceSize, targetSize, prescale));
    }
    return taps;
}

void PackRgb(const RgbImage& picture, const PixelLayout& layout, PackedPicture& out) {
    out.width = picture.width;
    out.height = picture.height;
    out.pixels.resize(size_t(picture.width) * size_t(picture.height));
    const uint8_t* rgb = picture.rgb.data();
    for (uint32_t& pixel : out.pixels) {
        pixel = Pack(rgb[0], rgb[1], rgb[2], layout);
        rgb += 3;
    }
}

std::vector<RowSpan> DrawGraphics(const uint8_t* memory, const uint8_t* dac, const Target& target, Scaling scaling,
                                  bool whole) {
    whole = SetGeometry(kGraphicsWidth, kGraphicsHeight, target, scaling) || whole || DrawnSource != Source::Graphics;
    if (whole) {
        DrawnMemory.assign(kFrameBufferBytes, 0);
        UsedColours.assign(kGraphicsHeight, ColourSet{});
    }
    ColourSet changedColours{};
    for (int i = 0; i < kDacEntries; ++i) {
        const uint32_t colour = Pack(WidenDacComponent(dac[3 * i]), WidenDacComponent(dac[3 * i + 1]),
                                     WidenDacComponent(dac[3 * i + 2]), target.layout);
        if (colour != DrawnColour[size_t(i)]) changedColours[size_t(i / 64)] |= uint64_t(1) << (i % 64);
        DrawnColour[size_t(i)] = colour;
    }
    SourceRowChanged.assign(kGraphicsHeight, whole);
    for (int y = 0; y < kGraphicsHeight; ++y) {
        const uint8_t* row = memory + size_t(y) * kGraphicsWidth;
        if (whole || std::memcmp(row, &DrawnMemory[size_t(y) * kGraphicsWidth], kGraphicsWidth) != 0) {
            TakeGraphicsRow(y, row);
            SourceRowChanged[size_t(y)] = true;
        } else if (SharesColour(UsedColours[size_t(y)], changedColours)) {
            SourceRowChanged[size_t(y)] = true;
        }
    }
    DrawnSource = Source::Graphics;
    return DrawRows(target, whole, GraphicsColours);
}

std::vector<RowSpan> DrawPicture(const PackedPicture& picture, const Target& target, Scaling scaling, bool whole) {
    whole = SetGeometry(picture.width, picture.height, target, scaling) || whole || DrawnSource != Source::Picture;
    SourceRowChanged.assign(size_t(std::max(0, picture.height)), whole);
    const size_t rowBytes = size_t(picture.width) * sizeof(uint32_t);
    for (int y = 0; y < picture.height && !whole; ++y) {
        const size_t at = size_t(y) * size_t(picture.width);
        SourceRowChanged[size_t(y)] = std::memcmp(&picture.pixels[at], &DrawnPicture.pixels[at], rowBytes) != 0;
    }
    DrawnPicture = picture;
    DrawnSource = Source::Picture;
    if (picture.pixels.empty()) {
        // Nothing to show yet: the whole target black.
        for (int y = 0; y < target.height; ++y) {
            uint32_t* row = target.pixels + size_t(y) * size_t(target.pitch);
            std::fill(row, row + target.width, target.layout.opaque);
        }
        DrawnSource = Source::None;
        return target.height > 0 ? std::vector<RowSpan>{{0, target.height}} : std::vector<RowSpan>{};
    }
    return DrawRows(target, whole, PictureColours);
}
