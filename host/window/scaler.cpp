#include "host/window/scaler.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include "host/window/pixel_fill.h"
#include "host/window/pixel_mix.h"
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

// Where each source column fills a whole number of target columns: per source row, the
// columns that each index it uses holds and those where a run of one index starts, kept
// while its memory stays. A change of colours is then the columns of the indices that
// changed, found without looking at the rest, and written in runs of one colour.
constexpr int kColumnWords = (kGraphicsWidth + kWordBits - 1) / kWordBits;
using ColumnSet = std::array<uint64_t, kColumnWords>;
struct RowColumns {
    ColumnSet starts{};
    std::vector<ColumnSet> ofIndex;   // per index the row uses, in the order of the indices
};
std::vector<RowColumns> RowMasks;
std::vector<ColumnSet> ChangedColumns;   // per source row, the columns this call changed
std::vector<uint8_t> RowChanged;         // any of them

struct Fill {
    uint32_t at = 0, count = 0, colour = 0;
};
// A row's fills, after one that never joins the first.
constexpr int kMostFills = kGraphicsWidth + kColumnWords;
std::array<Fill, kMostFills + 1> Fills{{{UINT32_MAX / 2, 0, 0}}};
int FillCount = 0;

// A mixed target row is made at the source's width first, then widened to the area by
// the column taps: a mix per source pixel, not per window pixel.
std::vector<uint32_t> MixedRow;
std::vector<Run> MixedRuns;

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
        out[x] =
            tap.weight == 0 ? source[tap.first] : MixPixel(source[tap.first], source[tap.second], uint32_t(tap.weight));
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
            for (int i = 0; i < kMixBlock; ++i) out[x + i] = MixPixel(a[x + i], b[x + i], weight);
        }
        for (; x < to; ++x) out[x] = MixPixel(a[x], b[x], weight);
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

// Mode 13h's source rows: one whose pixels changed is kept again, with the colours it
// uses and its runs of one index.
void TakeGraphicsRow(int y, const uint8_t* memory) {
    std::memcpy(&DrawnMemory[size_t(y) * kGraphicsWidth], memory, kGraphicsWidth);
    ColourSet& used = UsedColours[size_t(y)];
    used.fill(0);
    for (int x = 0; x < kGraphicsWidth; ++x) used[memory[x] / 64] |= uint64_t(1) << (memory[x] % 64);
    RowColumns& row = RowMasks[size_t(y)];
    row.starts.fill(0);
    std::array<uint16_t, kDacEntries> rank;
    int count = 0;
    for (int word = 0; word < kColourWords; ++word) {
        for (uint64_t bits = used[size_t(word)]; bits != 0; bits &= bits - 1) {
            rank[size_t(word * kWordBits + std::countr_zero(bits))] = uint16_t(count++);
        }
    }
    row.ofIndex.assign(size_t(count), ColumnSet{});
    for (int x = 0; x < kGraphicsWidth; ++x) {
        const uint64_t bit = uint64_t(1) << (x % kWordBits);
        row.ofIndex[rank[memory[x]]][size_t(x / kWordBits)] |= bit;
        if (x == 0 || memory[x] != memory[x - 1]) row.starts[size_t(x / kWordBits)] |= bit;
    }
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

// ---- mode 13h in whole column repeats: fills of the runs of one colour

// A row whose memory moved: the columns whose colour differs from what was drawn, the
// old pixel through the old colours against the new through the new.
void TakeMovedColumns(int y, const uint8_t* memory, const uint32_t* oldColours) {
    const uint8_t* drawn = &DrawnMemory[size_t(y) * kGraphicsWidth];
    ColumnSet& changed = ChangedColumns[size_t(y)];
    for (int x = 0; x < kGraphicsWidth; ++x) {
        changed[size_t(x / kWordBits)] |= uint64_t(oldColours[drawn[x]] != DrawnColour[memory[x]]) << (x % kWordBits);
    }
}

// A row whose memory stayed: the columns of the indices whose colour changed.
void TakeChangedIndices(int y, const ColourSet& changedColours) {
    const ColourSet& used = UsedColours[size_t(y)];
    const RowColumns& row = RowMasks[size_t(y)];
    ColumnSet changed{};   // out of memory while the masks are read
    int below = 0;         // the indices the row uses in the words before
    for (int word = 0; word < kColourWords; ++word) {
        for (uint64_t bits = used[size_t(word)] & changedColours[size_t(word)]; bits != 0; bits &= bits - 1) {
            const uint64_t lower = (bits & -bits) - 1;
            const ColumnSet& columns = row.ofIndex[size_t(below + std::popcount(used[size_t(word)] & lower))];
            for (int i = 0; i < kColumnWords; ++i) changed[size_t(i)] |= columns[size_t(i)];
        }
        below += std::popcount(used[size_t(word)]);
    }
    ChangedColumns[size_t(y)] = changed;
}

// The fills of one target row: the changed columns in pieces that start where a run of
// one index starts (in either of the rows mixed), joined where they go on in one
// colour; colourAt(x) gives a piece's colour from its first column. No branch on the
// pieces: where they start and what they join is as good as random.
template <typename ColourAt>
void MakeFills(const ColumnSet& changed, const ColumnSet& starts, ColourAt colourAt) {
    const uint32_t repeat = uint32_t(Drawn.repeat);
    int count = 0;
    Fill open = Fills[0];   // the fill being made, kept out of memory
    for (int word = 0; word < kColumnWords; ++word) {
        const uint64_t columns = changed[size_t(word)];
        uint64_t begins = (starts[size_t(word)] | ~(columns << 1)) & columns;
        const uint64_t ends = begins | ~columns;
        for (; begins != 0; begins &= begins - 1) {
            const int from = std::countr_zero(begins);
            const int length = std::min(std::countr_zero((ends >> from) >> 1) + 1, kWordBits - from);
            const int x = word * kWordBits + from;
            const uint32_t at = uint32_t(x) * repeat, width = uint32_t(length) * repeat, colour = colourAt(x);
            const bool join = (open.at + open.count == at) & (open.colour == colour);
            Fills[size_t(count)] = open;
            count += !join;
            open = Fill{join ? open.at : at, (join ? open.count : 0) + width, colour};
        }
    }
    Fills[size_t(count)] = open;
    FillCount = count;
}

bool AnyChanged(int y) { return RowChanged[size_t(y)] != 0; }

// Target rows [y, y + rows) repeat source row `source`: each fill written on all of
// them at once; true when any was.
bool DrawRepeats(uint32_t* at, size_t pitch, int rows, int source) {
    if (!AnyChanged(source)) return false;
    const uint8_t* memory = &DrawnMemory[size_t(source) * kGraphicsWidth];
    MakeFills(ChangedColumns[size_t(source)], RowMasks[size_t(source)].starts,
              [memory](int x) { return DrawnColour[memory[x]]; });
    for (int i = 1; i <= FillCount; ++i) {
        FillRows(at + Fills[size_t(i)].at, pitch, rows, Fills[size_t(i)].count, Fills[size_t(i)].colour);
    }
    return FillCount > 0;
}

// A target row that mixes source row y and the next; true when any of it was written.
bool DrawMixed(uint32_t* at, int y, uint32_t weight) {
    if (!AnyChanged(y) && !AnyChanged(y + 1)) return false;
    ColumnSet changed, starts;
    for (int i = 0; i < kColumnWords; ++i) {
        changed[size_t(i)] = ChangedColumns[size_t(y)][size_t(i)] | ChangedColumns[size_t(y + 1)][size_t(i)];
        starts[size_t(i)] = RowMasks[size_t(y)].starts[size_t(i)] | RowMasks[size_t(y + 1)].starts[size_t(i)];
    }
    const uint8_t* upper = &DrawnMemory[size_t(y) * kGraphicsWidth];
    const uint8_t* lower = upper + kGraphicsWidth;
    MakeFills(changed, starts,
              [upper, lower, weight](int x) { return MixPixel(DrawnColour[upper[x]], DrawnColour[lower[x]], weight); });
    for (int i = 1; i <= FillCount; ++i) {
        FillPixels(at + Fills[size_t(i)].at, Fills[size_t(i)].count, Fills[size_t(i)].colour);
    }
    return FillCount > 0;
}

// The area row at `y` shows source row `source` alone.
bool ShowsAlone(int y, int source) {
    const AreaRect& area = Drawn.area;
    if (y < area.y || y >= area.y + area.height) return false;
    const Tap& tap = Drawn.rows[size_t(y - area.y)];
    return tap.weight == 0 && tap.first == source;
}

// A mixed row between rows of the window that show its two source rows alone, once both
// are drawn: those mixed over the columns either changed, with no colour looked up.
// True when any was.
bool MixBetween(uint32_t* row, const uint32_t* above, const uint32_t* below, int y, uint32_t weight) {
    const size_t repeat = Drawn.repeat;
    size_t from = 0, to = 0;   // the run to mix, joined across words
    bool drawn = false;
    const auto mix = [&] {
        if (to > from) MixPixels(above + from, below + from, row + from, to - from, weight);
    };
    for (int word = 0; word < kColumnWords; ++word) {
        uint64_t bits = ChangedColumns[size_t(y)][size_t(word)] | ChangedColumns[size_t(y + 1)][size_t(word)];
        while (bits != 0) {
            const int first = std::countr_zero(bits);
            const int length = std::countr_one(bits >> first);
            const size_t at = size_t(word * kWordBits + first) * repeat, end = at + size_t(length) * repeat;
            if (at == to) {
                to = end;
            } else {
                mix();
                from = at;
                to = end;
            }
            drawn = true;
            bits = first + length == kWordBits ? 0 : bits & ~uint64_t(0) << (first + length);
        }
    }
    mix();
    return drawn;
}

// Row after row of the target: the repeats of each source row together; a row that
// mixes two is mixed from its neighbours once the one below is drawn, else from the
// source rows' colours.
std::vector<RowSpan> DrawByColumns(const Target& target, bool whole) {
    const AreaRect& area = Drawn.area;
    const uint32_t black = target.layout.opaque;
    const size_t pitch = size_t(target.pitch);
    std::vector<uint8_t> written(size_t(std::max(0, target.height)), 0);
    int pending = -1, pendingEnd = -1;                 // mixed rows waiting for the one below them
    const auto bars = [&](uint32_t* row, int rows) {   // black left and right of the area
        for (int r = 0; r < rows; ++r, row += pitch) {
            std::fill(row, row + area.x, black);
            std::fill(row + area.x + area.width, row + target.width, black);
        }
    };
    for (int y = 0; y < target.height;) {
        uint32_t* row = target.pixels + size_t(y) * pitch;
        const bool inArea = y >= area.y && y < area.y + area.height && area.width > 0;
        if (!inArea) {
            if (whole) {
                std::fill(row, row + target.width, black);
                written[size_t(y)] = 1;
            }
            ++y;
            continue;
        }
        const Tap& tap = Drawn.rows[size_t(y - area.y)];
        if (tap.weight == 0) {
            int rows = 1;
            while (ShowsAlone(y + rows, tap.first)) ++rows;
            if (whole) bars(row, rows);
            if (DrawRepeats(row + area.x, pitch, rows, tap.first)) std::fill_n(&written[size_t(y)], rows, 1);
            for (int mixed = pending; pending >= 0 && mixed < pendingEnd; ++mixed) {
                const Tap& mix = Drawn.rows[size_t(mixed - area.y)];
                uint32_t* at = target.pixels + size_t(mixed) * pitch + area.x;
                const uint32_t* above = target.pixels + size_t(pending - 1) * pitch + area.x;
                written[size_t(mixed)] = MixBetween(at, above, row + area.x, mix.first, uint32_t(mix.weight));
            }
            pending = -1;
            y += rows;
            continue;
        }
        // The rows that mix the same two, one after another.
        int end = y + 1;
        while (end < area.y + area.height && Drawn.rows[size_t(end - area.y)].weight != 0 &&
               Drawn.rows[size_t(end - area.y)].first == tap.first &&
               Drawn.rows[size_t(end - area.y)].second == tap.second) {
            ++end;
        }
        if (ShowsAlone(y - 1, tap.first) && ShowsAlone(end, tap.second)) {
            if (whole) bars(row, end - y);
            pending = y;
            pendingEnd = end;
            y = end;
            continue;
        }
        if (whole) bars(row, 1);
        written[size_t(y)] = DrawMixed(row + area.x, tap.first, uint32_t(tap.weight));
        ++y;
    }
    std::vector<RowSpan> spans;
    for (int y = 0; y < target.height; ++y) {
        if (written[size_t(y)]) AddRow(spans, y);
    }
    return spans;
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
        RowMasks.assign(kGraphicsHeight, {});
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
    const std::array<uint32_t, kDacEntries> oldColours = DrawnColour;
    DrawnColour = packed;
    // While the PC's write mark stays, the memory is as drawn and is not looked at.
    const bool memorySame = !whole && memoryWrites != kWritesUncounted && memoryWrites == DrawnWrites;
    DrawnWrites = memoryWrites;
    if (Drawn.repeat != 0) {
        ChangedColumns.assign(kGraphicsHeight, ColumnSet{});
        RowChanged.assign(kGraphicsHeight, 0);
        for (int y = 0; y < kGraphicsHeight; ++y) {
            const uint8_t* row = memory + size_t(y) * kGraphicsWidth;
            if (whole) {
                TakeGraphicsRow(y, row);
                ChangedColumns[size_t(y)].fill(~uint64_t(0));
                ChangedColumns[size_t(y)][kColumnWords - 1] >>= kColumnWords * kWordBits - kGraphicsWidth;
            } else if (!memorySame && std::memcmp(row, &DrawnMemory[size_t(y) * kGraphicsWidth], kGraphicsWidth) != 0) {
                TakeMovedColumns(y, row, oldColours.data());
                TakeGraphicsRow(y, row);
            } else if (SharesColour(UsedColours[size_t(y)], changedColours)) {
                TakeChangedIndices(y, changedColours);
            } else {
                continue;
            }
            const ColumnSet& changed = ChangedColumns[size_t(y)];
            RowChanged[size_t(y)] = std::any_of(changed.begin(), changed.end(), [](uint64_t w) { return w != 0; });
        }
        DrawnSource = Source::Graphics;
        return DrawByColumns(target, whole);
    }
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
