#include "host/window/scaler.h"

#include <algorithm>
#include <array>
#include <cstring>
#include "pc/bios_video.h"
#include "pc/memory.h"

namespace {

constexpr int kAspectWidth = 4, kAspectHeight = 3;

// What the target holds, so that a picture that changed only in part costs only that.
PackedPicture Drawn;                   // the picture last drawn
int TargetWidth = 0, TargetHeight = 0; // the target it was drawn into
std::vector<bool> RowChanged;          // per picture row: differs from Drawn
std::vector<int> SourceColumn;         // for each column of the area, the picture's column

uint32_t Pack(uint8_t red, uint8_t green, uint8_t blue, const PixelLayout& layout) {
    return layout.opaque | uint32_t(red) << layout.redShift | uint32_t(green) << layout.greenShift |
           uint32_t(blue) << layout.blueShift;
}

// Marks the picture rows that differ from what the target shows (all, and returns
// true, when the target is to be drawn whole).
bool FindChangedRows(const PackedPicture& picture, int width, int height, bool whole) {
    whole = whole || picture.width != Drawn.width || picture.height != Drawn.height ||
            width != TargetWidth || height != TargetHeight;
    RowChanged.assign(size_t(picture.height), true);
    if (!whole) {
        const size_t rowBytes = size_t(picture.width) * sizeof(uint32_t);
        for (int y = 0; y < picture.height; ++y) {
            const size_t at = size_t(y) * size_t(picture.width);
            RowChanged[size_t(y)] = std::memcmp(&picture.pixels[at], &Drawn.pixels[at], rowBytes) != 0;
        }
    }
    TargetWidth = width;
    TargetHeight = height;
    return whole;
}

void AddRow(std::vector<RowSpan>& spans, int y) {
    if (!spans.empty() && spans.back().y + spans.back().height == y) ++spans.back().height;
    else spans.push_back(RowSpan{y, 1});
}

// One target row: black, the area's columns scaled from a picture row, black. At a
// whole multiple of the picture's width (the window's usual 4x) each pixel is simply
// repeated, which is the bulk of the window's work in the show.
void BuildRow(uint32_t* row, int width, const uint32_t* source, int sourceWidth, const AreaRect& area,
              uint32_t black) {
    std::fill(row, row + area.x, black);
    uint32_t* out = row + area.x;
    if (area.width % sourceWidth == 0) {
        const int repeat = area.width / sourceWidth;
        for (int x = 0; x < sourceWidth; ++x, out += repeat) std::fill_n(out, repeat, source[x]);
    } else {
        for (int x = 0; x < area.width; ++x) out[x] = source[SourceColumn[size_t(x)]];
    }
    std::fill(row + area.x + area.width, row + width, black);
}

}  // namespace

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

void PackGraphics(const uint8_t* memory, const uint8_t* dac, const PixelLayout& layout,
                  PackedPicture& out) {
    std::array<uint32_t, kDacEntries> colour;
    for (int i = 0; i < kDacEntries; ++i) {
        colour[size_t(i)] = Pack(WidenDacComponent(dac[3 * i]), WidenDacComponent(dac[3 * i + 1]),
                                 WidenDacComponent(dac[3 * i + 2]), layout);
    }
    out.width = kGraphicsPictureWidth;
    out.height = kGraphicsPictureHeight;
    out.pixels.resize(kFrameBufferBytes);
    for (uint32_t i = 0; i < kFrameBufferBytes; ++i) out.pixels[i] = colour[memory[i]];
}

std::vector<RowSpan> ScaleIntoWindow(PackedPicture& picture, uint32_t* target, int width,
                                     int height, int pitch, uint32_t black, bool whole) {
    whole = FindChangedRows(picture, width, height, whole);
    // The picture becomes the one drawn; `picture` keeps the buffers of the last.
    std::swap(Drawn, picture);
    const PackedPicture& source = Drawn;
    const AreaRect area = LetterboxArea(width, height);
    SourceColumn.resize(size_t(area.width));
    for (int x = 0; x < area.width; ++x) SourceColumn[size_t(x)] = x * source.width / area.width;

    std::vector<RowSpan> spans;
    int builtRow = -1;   // the picture row of the target row above, when written in this call
    for (int y = 0; y < height; ++y) {
        uint32_t* row = target + size_t(y) * size_t(pitch);
        const bool inArea = y >= area.y && y < area.y + area.height && area.width > 0 &&
                            !source.pixels.empty();
        if (!inArea) {
            if (!whole) continue;
            std::fill(row, row + width, black);
            AddRow(spans, y);
            continue;
        }
        const int sourceY = (y - area.y) * source.height / area.height;
        if (!RowChanged[size_t(sourceY)]) continue;
        if (sourceY == builtRow) {
            // Rows that come from the same picture row are copies of the one above.
            std::memcpy(row, row - pitch, size_t(width) * sizeof(uint32_t));
        } else {
            BuildRow(row, width, &source.pixels[size_t(sourceY) * size_t(source.width)], source.width, area,
                     black);
            builtRow = sourceY;
        }
        AddRow(spans, y);
    }
    return spans;
}
