// The fades, frame by frame as the colour table receives them.
#include "effects/fades.h"
#include "effects/testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "effects/backdrop_motion.h"
#include "effects/show_palettes.h"
#include "host/headless/run.h"
#include "tests/palette_entries.h"

namespace {

TEST(DimPalette, LowersEveryByteAndStopsAtZero) {
    struct Case {
        uint8_t value, amount, dimmed;
    };
    // Pairs such as 3 - 40 and 9 - 10 would wrap round to large values in plain byte arithmetic;
    // they must give 0. An amount of 0 must copy the value unchanged.
    const Case cases[] = {{59, 40, 19}, {63, 40, 23}, {49, 40, 9}, {41, 40, 1}, {40, 40, 0}, {3, 40, 0},
                          {0, 40, 0},   {63, 0, 63},  {10, 10, 0}, {9, 10, 0},  {11, 10, 1}};
    for (const Case& c : cases) {
        Palette from;
        from.fill(c.value);
        Palette to;
        // No case expects 99, so a byte that DimPalette failed to write is noticed.
        to.fill(99);
        DimPalette(from, to, c.amount);
        for (uint8_t byte : to) ASSERT_EQ(byte, c.dimmed) << int(c.value) << " - " << int(c.amount);
    }
}

// Fixed colours outside the moving ranges, the backdrop's floor, and a sky bright enough
// to stay visible through the fade-in.
const int kProbeEntry = 1;
// The three components run out at different depths: 40 lower gives {23, 0, 0}, 20 lower gives {43,
// 5, 0}.
const Rgb kProbe{63, 25, 10};
Palette StartPalette() {
    Palette palette{};
    SetEntry(palette, kProbeEntry, kProbe);
    for (int e = 16; e <= 40; ++e) SetEntry(palette, e, {59, 0, 0});
    for (int e = 41; e <= 65; ++e) SetEntry(palette, e, {63, 49, 0});
    // The blues run from 49 at entry 80 to 63 at entry 94, all different, so a rotation can be
    // recognised by its shade.
    for (int k = 0; k < 15; ++k) SetEntry(palette, 80 + k, {0, 0, uint8_t(49 + k)});
    return palette;
}

// Copied inside the program, so the test can compare the last upload with the palette as FadeIn
// left it.
Palette gFadeInEnd;

int FadeInProgram(int, const char* const*) {
    WorkPalette = StartPalette();
    BlackPalette.fill(0);
    // Starting from zero fixes which frame rotates the sky, and five sways add up to less than 4,
    // too little to shift the floor sideways.
    SkyCounter = 0;
    SwayAngle = 0.0;
    SwayOffset = 0.0;
    FadeIn();
    gFadeInEnd = WorkPalette;
    return 0;
}

// Both ends of the range are included. Counting a colour, not looking it up at one entry, lets the
// floor move during the fade.
int CountOf(const DacLoad& load, int first, int last, Rgb rgb) {
    int count = 0;
    for (int e = first; e <= last; ++e) count += EntryOf(load.rgb.data(), e) == rgb;
    return count;
}

TEST(FadeIn, FiveFramesFromFortyBelowToTheWorkPalette) {
    const RunRecord record = RunHeadless(HeadlessRun{}, FadeInProgram);
    ASSERT_EQ(record.loads.size(), 5u);
    for (size_t i = 0; i < record.loads.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "frame " << i + 1);
        const DacLoad& load = record.loads[i];
        if (i > 0) {
            EXPECT_EQ(load.frame, record.loads[i - 1].frame + 1);
        }
        // The five frames are 40, 30, 20, 10 and 0 below the target.
        const uint8_t offset = uint8_t(40 - 10 * i);
        EXPECT_EQ(EntryOf(load.rgb.data(), kProbeEntry),
                  (Rgb{uint8_t(63 - offset), uint8_t(25 > offset ? 25 - offset : 0),
                       uint8_t(10 > offset ? 10 - offset : 0)}));
        // The floor's nonzero components are at least 49, above the largest offset, so they need
        // no stop at zero as the probe's 25 and 10 do.
        EXPECT_EQ(CountOf(load, 16, 65, {uint8_t(59 - offset), 0, 0}), 25);
        EXPECT_EQ(CountOf(load, 16, 65, {uint8_t(63 - offset), uint8_t(49 - offset), 0}), 25);
    }
    EXPECT_EQ(EntryOf(record.loads[0].rgb.data(), 16 + 5), (Rgb{19, 0, 0}));
    EXPECT_EQ(EntryOf(record.loads[0].rgb.data(), 41 + 5), (Rgb{23, 9, 0}));
    // The last frame shows WorkPalette itself, which the fade never dimmed.
    EXPECT_TRUE(std::equal(record.loads[4].rgb.begin(), record.loads[4].rgb.end(), gFadeInEnd.begin()));
    EXPECT_EQ(EntryOf(gFadeInEnd.data(), kProbeEntry), kProbe);
    // The sky rotates once, on the third frame: 94 comes to 80.
    EXPECT_EQ(EntryOf(record.loads[1].rgb.data(), 80), (Rgb{0, 0, 49 - 30}));
    EXPECT_EQ(EntryOf(record.loads[2].rgb.data(), 80), (Rgb{0, 0, 63 - 20}));
    // Five ticks, one for each frame: the third resets the counter and two more follow.
    EXPECT_EQ(SkyCounter, 2);
}

int FadeOutProgram(int, const char* const*) {
    WorkPalette = StartPalette();
    // Here 10 lands exactly on zero in the first frame and 9 would pass below it, while 25 gets
    // there in the third.
    SetEntry(WorkPalette, 2, {25, 10, 9});
    FadeOut();
    return 0;
}

TEST(FadeOut, FourFramesEachTenLower) {
    const RunRecord record = RunHeadless(HeadlessRun{}, FadeOutProgram);
    ASSERT_EQ(record.loads.size(), 4u);
    // Each frame lowers the result of the one before, and a component that has reached zero stays
    // there: 25 goes to 15, 5, 0 and 0.
    const Rgb expected1[] = {{53, 15, 0}, {43, 5, 0}, {33, 0, 0}, {23, 0, 0}};
    const Rgb expected2[] = {{15, 0, 0}, {5, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (size_t i = 0; i < record.loads.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "frame " << i + 1);
        if (i > 0) {
            EXPECT_EQ(record.loads[i].frame, record.loads[i - 1].frame + 1);
        }
        EXPECT_EQ(EntryOf(record.loads[i].rgb.data(), 1), expected1[i]);
        EXPECT_EQ(EntryOf(record.loads[i].rgb.data(), 2), expected2[i]);
    }
    // Not black at the end: the floor is 40 lower.
    EXPECT_EQ(CountOf(record.loads[3], 16, 65, {19, 0, 0}), 25);
    // Unlike the fade-in, this fade dims WorkPalette itself, so whoever needs the full colours
    // afterwards must set them again.
    EXPECT_TRUE(std::equal(record.loads[3].rgb.begin(), record.loads[3].rgb.end(), WorkPalette.begin()));
}

}   // namespace
