#include "host/window/scaler.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include "pc/bios_video.h"
#include "pc/memory.h"

namespace {

constexpr int kAspectWidth = 4, kAspectHeight = 3;
constexpr int kGraphicsWidth = kFrameBufferWidth, kGraphicsHeight = kFrameBufferHeight;
constexpr int kWordBits = 64;
constexpr int kColourWords = kDacEntries / kWordBits;   // a set of colours as 64-bit words
constexpr size_t kUsualRepeat = 4;                      // 320 columns in a 1280-wide area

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
    size_t repeat = 0;                // each source column taken by this many whole, or 0
    // Per source column, the area's columns that take it: [reachFrom, reachTo).
    std::vector<int> reachFrom, reachTo;
};
Geometry Drawn;
Source DrawnSource = Source::None;

// The source's colours as the target shows them, a row of sourceWidth at a time, and
// per source row the columns whose colour this call changed. Only target pixels that
// take a changed source pixel are written: in the show the floor's colours move every
// frame, yet most of its pixels keep theirs.
struct Run {
    int from = 0, to = 0;
};
std::vector<uint32_t> ShownColours;
std::vector<std::vector<Run>> ChangedRuns;

// Mode 13h: the memory and colours drawn, and per source row the colours it uses.
std::vector<uint8_t> DrawnMemory;
std::array<uint32_t, kDacEntries> DrawnColour{};
std::vector<ColourSet> UsedColours;
uint64_t DrawnWrites = kWritesUncounted;   // the PC's write mark of DrawnMemory

// A mixed target row is made at the source's width first, then widened to the area by
// the column taps: a mix per source pixel, not per window pixel.
std::vector<uint32_t> MixedRow;
std::vector<Run> MixedRuns;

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
    const bool whole = !Drawn.columnsMix && sourceWidth > 0 && Drawn.columns.size() % size_t(sourceWidth) == 0;
    Drawn.repeat = whole ? Drawn.columns.size() / size_t(sourceWidth) : 0;
    Drawn.reachFrom.assign(size_t(std::max(0, sourceWidth)), int(Drawn.columns.size()));
    Drawn.reachTo.assign(size_t(std::max(0, sourceWidth)), 0);
    for (int x = 0; x < int(Drawn.columns.size()); ++x) {
        for (const int source : {Drawn.columns[size_t(x)].first, Drawn.columns[size_t(x)].second}) {
            Drawn.reachFrom[size_t(source)] = std::min(Drawn.reachFrom[size_t(source)], x);
            Drawn.reachTo[size_t(source)] = std::max(Drawn.reachTo[size_t(source)], x + 1);
        }
    }
    // A source column that no area column takes (a picture larger than the area)
    // reaches nothing: from where the next column's reach starts to where the last's ended.
    for (int x = sourceWidth - 2; x >= 0; --x) {
        Drawn.reachFrom[size_t(x)] = std::min(Drawn.reachFrom[size_t(x)], Drawn.reachFrom[size_t(x + 1)]);
    }
    for (int x = 1; x < sourceWidth; ++x) {
        Drawn.reachTo[size_t(x)] = std::max(Drawn.reachTo[size_t(x)], Drawn.reachTo[size_t(x - 1)]);
    }
    return true;
}

void AddRow(std::vector<RowSpan>& spans, int y) {
    if (!spans.empty() && spans.back().y + spans.back().height == y) ++spans.back().height;
    else spans.push_back(RowSpan{y, 1});
}

// ---- the source's colours: which of them changed

void AddRun(std::vector<Run>& runs, int from, int to) {
    if (!runs.empty() && runs.back().to == from) runs.back().to = to;
    else runs.push_back(Run{from, to});
}

// Takes a source row's colours; where one differs from what the target shows, the
// column joins the row's changed runs (every column, when `whole`). The columns are
// compared a word of them at a time, and the runs read from the word's bits.
void TakeColours(int y, const uint32_t* colours, bool whole) {
    const int width = Drawn.sourceWidth;
    uint32_t* shown = &ShownColours[size_t(y) * size_t(width)];
    std::vector<Run>& runs = ChangedRuns[size_t(y)];
    runs.clear();
    if (whole) {
        runs.push_back(Run{0, width});
    } else {
        for (int at = 0; at < width; at += kWordBits) {
            const int count = std::min(kWordBits, width - at);
            uint64_t differ = 0;
            for (int i = 0; i < count; ++i) differ |= uint64_t(colours[at + i] != shown[at + i]) << i;
            while (differ != 0) {
                const int from = std::countr_zero(differ);
                const int length = std::countr_one(differ >> from);
                AddRun(runs, at + from, at + from + length);
                differ &= length + from == kWordBits ? 0 : ~uint64_t(0) << (from + length);
            }
        }
    }
    std::copy(colours, colours + width, shown);
}

// The columns that changed in either of two rows, as runs, in order.
void JoinRuns(const std::vector<Run>& a, const std::vector<Run>& b, std::vector<Run>& out) {
    out.clear();
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        const Run next = j == b.size() || (i < a.size() && a[i].from <= b[j].from) ? a[i++] : b[j++];
        if (!out.empty() && next.from <= out.back().to) out.back().to = std::max(out.back().to, next.to);
        else out.push_back(next);
    }
}

// ---- one target row: the changed runs of a source row (or two mixed), widened

// The area's columns that take source columns [run.from, run.to), from a row of source width.
void Widen(const uint32_t* source, const Run& run, uint32_t* out) {
    const std::vector<Tap>& columns = Drawn.columns;
    if (Drawn.repeat != 0) {
        const size_t repeat = Drawn.repeat;
        out += size_t(run.from) * repeat;
        if (repeat <= kUsualRepeat && run.to > run.from) {
            // One 16-byte store a pixel, each past a repeat of less than 4 overwritten by
            // the next (the last one's repeat written exactly): the window's usual 4x and
            // 3x write a third faster and twice as fast so.
            const int last = run.to - 1;
            int x = run.from;
            for (; x < last; ++x, out += repeat) {
                const uint32_t c = source[x];
                const uint32_t quad[kUsualRepeat] = {c, c, c, c};
                std::memcpy(out, quad, sizeof quad);
            }
            std::fill_n(out, repeat, source[x]);
            return;
        }
        const int to = run.to;
        for (int x = run.from; x < to; ++x, out += repeat) std::fill_n(out, repeat, source[x]);
        return;
    }
    const int to = Drawn.reachTo[size_t(run.to - 1)];
    for (int x = Drawn.reachFrom[size_t(run.from)]; x < to; ++x) {
        const Tap& tap = columns[size_t(x)];
        out[x] = tap.weight == 0 ? source[tap.first] : Mix(source[tap.first], source[tap.second], uint32_t(tap.weight));
    }
}

// Two source rows mixed over the runs, and a column either side that the widening may
// take; in blocks of a known size, which the compiler mixes at once.
constexpr int kMixBlock = 8;
void MixRows(const uint32_t* __restrict a, const uint32_t* __restrict b, uint32_t weight,
             const std::vector<Run>& runs) {
    const int width = Drawn.sourceWidth;
    uint32_t* __restrict out = MixedRow.data();
    for (const Run& run : runs) {
        const int to = std::min(width, run.to + 1);
        int x = std::max(0, run.from - 1);
        for (; x + kMixBlock <= to; x += kMixBlock) {
            for (int i = 0; i < kMixBlock; ++i) out[x + i] = Mix(a[x + i], b[x + i], weight);
        }
        for (; x < to; ++x) out[x] = Mix(a[x], b[x], weight);
    }
}

// Writes the target pixels that take changed source pixels (all, when `whole`).
std::vector<RowSpan> DrawRows(const Target& target, bool whole) {
    const AreaRect& area = Drawn.area;
    const uint32_t black = target.layout.opaque;
    const size_t sourceWidth = size_t(Drawn.sourceWidth);
    MixedRow.resize(sourceWidth);
    std::vector<RowSpan> spans;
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
        const uint32_t* source = &ShownColours[size_t(tap.first) * sourceWidth];
        const std::vector<Run>* runs = &ChangedRuns[size_t(tap.first)];
        if (tap.weight != 0) {
            JoinRuns(*runs, ChangedRuns[size_t(tap.second)], MixedRuns);
            runs = &MixedRuns;
            MixRows(source, &ShownColours[size_t(tap.second) * sourceWidth], uint32_t(tap.weight), *runs);
            source = MixedRow.data();
        }
        if (runs->empty()) continue;
        if (whole) {
            std::fill(row, row + area.x, black);
            std::fill(row + area.x + area.width, row + target.width, black);
        }
        for (const Run& run : *runs) Widen(source, run, row + area.x);
        AddRow(spans, y);
    }
    return spans;
}

// Mode 13h's source rows: one whose pixels changed is kept again, with the colours it uses.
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

// Sets the shown colours' size for this source; all of it to be taken again when `whole`.
void StartSource(int width, int height, bool whole) {
    if (whole) ShownColours.assign(size_t(width) * size_t(height), 0);
    ChangedRuns.resize(size_t(height));
    for (std::vector<Run>& runs : ChangedRuns) runs.clear();
}

}   // namespace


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
                                  bool whole, uint64_t memoryWrites) {
    whole = SetGeometry(kGraphicsWidth, kGraphicsHeight, target, scaling) || whole || DrawnSource != Source::Graphics;
    if (whole) {
        DrawnMemory.assign(kFrameBufferBytes, 0);
        UsedColours.assign(kGraphicsHeight, ColourSet{});
    }
    StartSource(kGraphicsWidth, kGraphicsHeight, whole);
    std::array<uint32_t, kDacEntries> packed;
    PackDac(dac, target.layout, packed.data());
    ColourSet changedColours{};
    for (int i = 0; i < kDacEntries; ++i) {
        if (packed[size_t(i)] != DrawnColour[size_t(i)]) {
            changedColours[size_t(i / kWordBits)] |= uint64_t(1) << (i % kWordBits);
        }
    }
    DrawnColour = packed;
    // While the PC's write mark stays, the memory is as drawn and is not looked at.
    const bool memorySame = !whole && memoryWrites != kWritesUncounted && memoryWrites == DrawnWrites;
    DrawnWrites = memoryWrites;
    std::array<uint32_t, kGraphicsWidth> colours;   // a row's
    for (int y = 0; y < kGraphicsHeight; ++y) {
        const uint8_t* row = memory + size_t(y) * kGraphicsWidth;
        const bool pixelsChanged =
            whole || (!memorySame && std::memcmp(row, &DrawnMemory[size_t(y) * kGraphicsWidth], kGraphicsWidth) != 0);
        if (pixelsChanged) TakeGraphicsRow(y, row);
        else if (!SharesColour(UsedColours[size_t(y)], changedColours)) continue;
        PackGraphics(row, DrawnColour.data(), colours.data(), kGraphicsWidth);
        TakeColours(y, colours.data(), whole);
    }
    DrawnSource = Source::Graphics;
    return DrawRows(target, whole);
}

std::vector<RowSpan> DrawPicture(const PackedPicture& picture, const Target& target, Scaling scaling, bool whole) {
    if (picture.pixels.empty()) {
        // Nothing to show yet: the whole target black.
        for (int y = 0; y < target.height; ++y) {
            uint32_t* row = target.pixels + size_t(y) * size_t(target.pitch);
            std::fill(row, row + target.width, target.layout.opaque);
        }
        DrawnSource = Source::None;
        return target.height > 0 ? std::vector<RowSpan>{{0, target.height}} : std::vector<RowSpan>{};
    }
    whole = SetGeometry(picture.width, picture.height, target, scaling) || whole || DrawnSource != Source::Picture;
    StartSource(picture.width, picture.height, whole);
    const size_t width = size_t(picture.width);
    for (int y = 0; y < picture.height; ++y) {
        const uint32_t* row = &picture.pixels[size_t(y) * width];
        if (whole || std::memcmp(row, &ShownColours[size_t(y) * width], width * sizeof(uint32_t)) != 0) {
            TakeColours(y, row, whole);
        }
    }
    DrawnSource = Source::Picture;
    return DrawRows(target, whole);
}
