// The backdrop's palette motion: where each colour goes, and the sway's timing.
#include "effects/backdrop_motion.h"
#include "effects/testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "effects/show_palettes.h"
#include "tests/palette_entries.h"

namespace {

// Every entry a colour of its own, so that each move can be traced.
Palette DistinctPalette() {
    Palette palette{};
    for (int entry = 0; entry < kPaletteEntries; ++entry) {
        // The first component is the entry's own number, so no two entries are equal: entry 80,
        // for instance, becomes {80, 20, 175}.
        SetEntry(palette, entry, {uint8_t(entry), uint8_t(entry / 4), uint8_t(255 - entry)});
    }
    return palette;
}

// The backdrop's own floor and sky: set 0 red, set 1 yellow, the blue band.
const Rgb kRed{59, 0, 0};
const Rgb kYellow{63, 49, 0};
// The band reads the same from both ends, with the single brightest colour at index 7, so a
// rotation by one leaves some entries looking unchanged.
const Rgb kSkyBand[15] = {{0, 0, 28},  {0, 0, 36},  {0, 0, 45},  {0, 0, 54},  {0, 0, 63},
                          {0, 13, 63}, {0, 27, 63}, {0, 41, 63}, {0, 27, 63}, {0, 13, 63},
                          {0, 0, 63},  {0, 0, 54},  {0, 0, 45},  {0, 0, 36},  {0, 0, 28}};

Palette BackdropLikePalette() {
    Palette palette{};
    for (int s = 0; s < kFloorSets; ++s) {
        // The 25 cells of a set lie in consecutive entries, row by row: set 0 fills 16 to 40 and
        // set 1 fills 41 to 65.
        for (int i = 0; i < 25; ++i) SetEntry(palette, FloorEntry(s, 0, 0) + i, s == 0 ? kRed : kYellow);
    }
    for (int k = 0; k < 15; ++k) SetEntry(palette, kSkyFirstEntry + k, kSkyBand[k]);
    return palette;
}

class BackdropMotion : public ::testing::Test {
protected:
    // The palette and the counters are globals that outlive a test, so each test starts from a
    // known phase. SwayRight is left alone because the tests read it only after a call of
    // SwayFloor.
    void SetUp() override {
        WorkPalette = DistinctPalette();
        SkyCounter = 0;
        SwayAngle = 0.0;
        SwayOffset = 0.0;
    }
};

struct Cell {
    int set, row, column;
};

// Where each floor move takes the colour of a cell: one cell nearer, right or left, the
// outgoing line entering the other set at the opposite edge.
Cell Scrolled(Cell c) { return c.row < 4 ? Cell{c.set, c.row + 1, c.column} : Cell{1 - c.set, 0, c.column}; }
// Cell (1, 3, 4), entry 60, leaves at the right edge and enters set 0 as cell (0, 3, 0), entry 31.
Cell ShiftedRight(Cell c) { return c.column < 4 ? Cell{c.set, c.row, c.column + 1} : Cell{1 - c.set, c.row, 0}; }
// This is the exact inverse of ShiftedRight: cell (0, 3, 0) goes back to (1, 3, 4).
Cell ShiftedLeft(Cell c) { return c.column > 0 ? Cell{c.set, c.row, c.column - 1} : Cell{1 - c.set, c.row, 4}; }

// The palette with its floor colours carried to where `destination` takes them.
Palette FloorMoved(const Palette& before, Cell (*destination)(Cell)) {
    // Starting from a copy keeps the entries outside the floor. The colours are read from the
    // untouched original, so a cell already overwritten cannot be carried a second time.
    Palette moved = before;
    for (int s = 0; s < 2; ++s) {
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 5; ++c) {
                const Cell to = destination({s, r, c});
                SetEntry(moved, FloorEntry(to.set, to.row, to.column), EntryOf(before, FloorEntry(s, r, c)));
            }
        }
    }
    return moved;
}

// A floor move, and where it takes the colour of each cell.
struct FloorMove {
    const char* name;
    // The move takes no argument and works on WorkPalette, so the caller must fill that first and
    // read the result from it.
    void (*move)();
    Cell (*destination)(Cell);
};

const FloorMove kFloorMoves[] = {
    {"ScrollFloor", ScrollFloor, Scrolled},
    {"ShiftFloorRight", ShiftFloorRight, ShiftedRight},
    {"ShiftFloorLeft", ShiftFloorLeft, ShiftedLeft},
};

TEST_F(BackdropMotion, FloorMovesTakeEachCellColourToItsNeighbour) {
    for (const FloorMove& m : kFloorMoves) {
        SCOPED_TRACE(m.name);
        const Palette before = DistinctPalette();
        WorkPalette = before;
        m.move();
        const Palette expected = FloorMoved(before, m.destination);
        // All entries are compared, not just the floor's, so a move that strays outside its two
        // sets fails here too.
        for (int entry = 0; entry < kPaletteEntries; ++entry) {
            EXPECT_EQ(EntryOf(WorkPalette, entry), EntryOf(expected, entry)) << "entry " << entry;
        }
    }
}

// These pairs are written out by hand and do not go through FloorMoved, so they also hold the
// model itself to account: the scroll must bring entry 38 to entry 43.
TEST_F(BackdropMotion, NamedFloorCellsLandWhereExpected) {
    const Palette before = DistinctPalette();
    ScrollFloor();
    EXPECT_EQ(EntryOf(WorkPalette, FloorEntry(1, 0, 2)), EntryOf(before, FloorEntry(0, 4, 2)));
    WorkPalette = before;
    ShiftFloorRight();
    EXPECT_EQ(EntryOf(WorkPalette, FloorEntry(0, 3, 0)), EntryOf(before, FloorEntry(1, 3, 4)));
}

// A colour in row r needs 4 - r scrolls to reach row 4, one to cross into the other set and r more
// to regain its row, which makes five whatever the row.
TEST_F(BackdropMotion, ScrollSwapsTheSetsAfterFiveAndRestoresAfterTen) {
    const Palette start = DistinctPalette();
    for (int i = 0; i < 5; ++i) ScrollFloor();
    for (int cell = 0; cell < 25; ++cell) {
        EXPECT_EQ(EntryOf(WorkPalette, FloorEntry(1, 0, 0) + cell), EntryOf(start, FloorEntry(0, 0, 0) + cell));
        EXPECT_EQ(EntryOf(WorkPalette, FloorEntry(0, 0, 0) + cell), EntryOf(start, FloorEntry(1, 0, 0) + cell));
    }
    for (int i = 0; i < 5; ++i) ScrollFloor();
    EXPECT_EQ(WorkPalette, start);
}

TEST_F(BackdropMotion, CheckerboardAfterOneMove) {
    struct Case {
        const char* name;
        void (*move)();
        // With one colour per set, only the line that has just crossed over changes its look, so
        // each move flips five entries in either set.
        std::vector<int> nowYellowInSet0, nowRedInSet1;
    };
    const Case cases[] = {
        {"scroll", ScrollFloor, {16, 17, 18, 19, 20}, {41, 42, 43, 44, 45}},
        {"right", ShiftFloorRight, {16, 21, 26, 31, 36}, {41, 46, 51, 56, 61}},
        {"left", ShiftFloorLeft, {20, 25, 30, 35, 40}, {45, 50, 55, 60, 65}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkPalette = BackdropLikePalette();
        c.move();
        for (int entry = 16; entry <= 65; ++entry) {
            const bool set0 = entry <= 40;
            const std::vector<int>& flipped = set0 ? c.nowYellowInSet0 : c.nowRedInSet1;
            const bool flip = std::find(flipped.begin(), flipped.end(), entry) != flipped.end();
            // The two conditions cancel out when both hold. After a scroll entry 16 is in set 0
            // and flipped, so yellow; entry 21 is not flipped and stays red; entry 41 is flipped
            // in set 1 and turns red.
            EXPECT_EQ(EntryOf(WorkPalette, entry), (set0 != flip) ? kRed : kYellow) << "entry " << entry;
        }
    }
}

TEST_F(BackdropMotion, SkyRotatesOnEveryThirdTick) {
    WorkPalette = BackdropLikePalette();
    const Palette start = WorkPalette;
    SkyTick();
    SkyTick();
    EXPECT_EQ(WorkPalette, start);
    EXPECT_EQ(SkyCounter, 2);
    SkyTick();
    EXPECT_EQ(SkyCounter, 0);
    // Both ends of the band hold the same colour, so entry 80 looks the same before and after. The
    // other entries checked here are the ones that prove the rotation.
    EXPECT_EQ(EntryOf(WorkPalette, 80), (Rgb{0, 0, 28}));
    EXPECT_EQ(EntryOf(WorkPalette, 81), (Rgb{0, 0, 28}));
    EXPECT_EQ(EntryOf(WorkPalette, 82), (Rgb{0, 0, 36}));
    EXPECT_EQ(EntryOf(WorkPalette, 88), (Rgb{0, 41, 63}));
    EXPECT_EQ(EntryOf(WorkPalette, 94), (Rgb{0, 0, 36}));
}

TEST_F(BackdropMotion, SkyRotationMovesEachEntryUpOneAndRestoresAfterFifteen) {
    const Palette start = WorkPalette;
    for (int i = 0; i < 3; ++i) SkyTick();
    for (int k = kSkyFirstEntry; k <= kSkyLastEntry; ++k) {
        const int from = k == kSkyFirstEntry ? kSkyLastEntry : k - 1;
        EXPECT_EQ(EntryOf(WorkPalette, k), EntryOf(start, from)) << "entry " << k;
    }
    // The loop counts on from the three ticks already made. At three ticks a rotation, 45 ticks
    // make fifteen rotations, one full turn of the fifteen sky entries.
    for (int i = 3; i < 45; ++i) SkyTick();
    EXPECT_EQ(WorkPalette, start);
}

// The steps only permute the floor and sky entries among themselves.
TEST_F(BackdropMotion, StepsPermuteFloorAndSkyAndTouchNothingElse) {
    const Palette start = WorkPalette;
    // Sorting drops the positions but keeps duplicates, so a colour lost or copied twice changes
    // the result while a mere move does not.
    auto sortedRange = [](const Palette& p, int first, int last) {
        std::vector<Rgb> colours;
        for (int e = first; e <= last; ++e) colours.push_back(EntryOf(p, e));
        std::sort(colours.begin(), colours.end());
        return colours;
    };
    for (int step = 1; step <= 2000; ++step) {
        BackdropStep();
        // Only 21 steps are compared: the multiples of 97 up to 1940, and the last. As 97 is not a
        // multiple of three, the samples fall on different states of the sky counter.
        if (step % 97 != 0 && step != 2000) continue;
        SCOPED_TRACE(step);
        // Both sets are taken as one range because the floor moves exchange colours between them.
        EXPECT_EQ(sortedRange(WorkPalette, 16, 65), sortedRange(start, 16, 65));
        EXPECT_EQ(sortedRange(WorkPalette, 80, 94), sortedRange(start, 80, 94));
        for (int e = 0; e < kPaletteEntries; ++e) {
            if ((e >= 16 && e <= 65) || (e >= 80 && e <= 94)) continue;
            ASSERT_EQ(EntryOf(WorkPalette, e), EntryOf(start, e)) << "entry " << e;
        }
    }
}

// Records, call by call, whether SwayFloor shifted a column (seen on the distinct floor),
// and checks that a shift carried the colours the way the sway points.
struct SwayCall {
    bool shifted;
    // Taken from SwayRight after the call, so it is meaningful even when nothing shifted.
    bool right;
};

SwayCall SwayOnce() {
    const Palette before = WorkPalette;
    SwayFloor();
    const SwayCall call{WorkPalette != before, SwayRight == 1};
    if (call.shifted) {
        // The sway points right while sin(6.3 a) is not negative: phases 1..186 of 372.
        const bool right = std::sin(SwayAngle * 6.3) >= 0.0;
        // The expected direction is worked out from the phase SwayFloor has just used,
        // independently of the SwayRight flag.
        EXPECT_EQ(WorkPalette, FloorMoved(before, right ? ShiftedRight : ShiftedLeft))
            << "phase " << SwayAngle << ": not shifted " << (right ? "right" : "left");
    }
    return call;
}

TEST_F(BackdropMotion, FirstSwaysFromTheStart) {
    const SwayCall first = SwayOnce();
    EXPECT_FALSE(first.shifted);
    // The first call uses phase 1, and 15 sin(6.3) is about 0.25221, which is the whole travel so
    // far.
    EXPECT_NEAR(SwayOffset, 0.25221, 5e-6);
    EXPECT_NEAR(std::sin(SwayAngle * 6.3) * 15.0, 0.25221, 5e-6);

    std::vector<int> rightShifts;
    for (int call = 2; call <= 31; ++call) {
        const SwayCall c = SwayOnce();
        if (c.shifted) {
            EXPECT_TRUE(c.right) << "call " << call;
            rightShifts.push_back(call);
        }
        if (call == 13) {
            // The travel of phases 1 to 13 adds up to about 22.8538. The shift takes 20 off and
            // keeps the rest, so later shifts come when the running total passes 40, 60 and so on.
            EXPECT_NEAR(SwayOffset, 2.8538, 5e-5);
        }
    }
    EXPECT_EQ(rightShifts, (std::vector<int>{13, 18, 22, 25, 28, 31}));
}

TEST_F(BackdropMotion, OneSwayCycleMakesHalfItsShiftsEachWay) {
    int right = 0, left = 0, firstLeft = 0;
    for (int call = 1; call <= 372; ++call) {
        const SwayCall c = SwayOnce();
        if (c.shifted) ++(c.right ? right : left);
        // Calls count from 1, so 0 can stand for no leftward shift yet.
        if (c.shifted && !c.right && firstLeft == 0) firstLeft = call;
        EXPECT_LE(SwayOffset, 20.0);
    }
    // Half a cycle adds about 1784 to the travel, left or right alike, and at 20 a shift that
    // gives 89 shifts.
    EXPECT_EQ(right, 89);
    EXPECT_EQ(left, 89);
    EXPECT_GT(firstLeft, 186);   // the drift turns left only in the second half of the cycle
    EXPECT_EQ(SwayAngle, 372.0);
    // The phase goes from 372 to 1 and skips 0, so a cycle is 372 calls long.
    SwayFloor();
    EXPECT_EQ(SwayAngle, 1.0);
}

TEST_F(BackdropMotion, OnlyTravelStrictlyAboveTwentyShifts) {
    struct Case {
        // Both are the state before the call, which first advances the angle by one and then adds
        // the size of that phase's sway to the offset.
        double angle, offset;
        bool shifts, right;
    };
    // From angle -1 the next phase is 0, whose sway is exactly 0 and counts as rightward.
    const Case cases[] = {
        {-1.0, 20.0, false, true},
        {-1.0, std::nextafter(20.0, 21.0), true, true},
        {186.0, 19.99, true, false},   // phase 187: the first leftward sway, about -0.041
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "angle " << c.angle << " offset " << c.offset);
        // A shift in the case before has moved the floor, so each case starts from a fresh
        // palette.
        WorkPalette = DistinctPalette();
        SwayAngle = c.angle;
        SwayOffset = c.offset;
        const SwayCall call = SwayOnce();
        EXPECT_EQ(call.shifted, c.shifts);
        EXPECT_EQ(call.right, c.right);
    }
}

}   // namespace
