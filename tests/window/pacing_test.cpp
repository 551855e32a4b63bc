// Which CRT frame each display refresh shows: per display rate and pacing, how many
// frames a second are dropped or repeated, the longest runs, and how evenly they fall;
// and the window's pick of that frame as it wakes after each refresh.
#include "host/window/pacing.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>
#include "host/window/choices.h"

namespace {

constexpr double kVgaHz = 25175000.0 / (800.0 * 449.0);   // dots per second / dots per frame
constexpr double kSeconds = 60;

struct Rate {
    double displayHz;   // kRefreshOnPicture: variable refresh
    Pacing pacing;
    double frameHz;             // the CRT's rate under the plan
    double droppedPerSecond;    // frames never shown
    double repeatedPerSecond;   // refreshes that show the frame of the one before
    int longestDrop;            // most frames dropped in a row
    int longestHold;            // most refreshes that show one frame
};

// Drops are C - R a second below the VGA's rate C, repeats R - C above it.
const Rate kRates[] = {
    {60, Pacing::Exact, kVgaHz, 10.086, 0, 1, 1},
    {75, Pacing::Exact, kVgaHz, 0, 4.914, 0, 2},
    {120, Pacing::Exact, kVgaHz, 0, 49.914, 0, 2},
    {144, Pacing::Exact, kVgaHz, 0, 73.914, 0, 3},
    {kVgaHz, Pacing::Exact, kVgaHz, 0, 0, 0, 1},
    {70, Pacing::Exact, 70, 0, 0, 0, 1},   // a monitor's 70 Hz mode
    {kRefreshOnPicture, Pacing::Exact, kVgaHz, 0, 0, 0, 1},
    {60, Pacing::Display, 60, 0, 0, 0, 1},
    {75, Pacing::Display, 75, 0, 0, 0, 1},
    {120, Pacing::Display, 120, 0, 0, 0, 1},
    {144, Pacing::Display, 144, 0, 0, 0, 1},
    {kVgaHz, Pacing::Display, kVgaHz, 0, 0, 0, 1},
    {kRefreshOnPicture, Pacing::Display, kVgaHz, 0, 0, 0, 1},
};

struct Tally {
    int64_t dropped = 0, repeated = 0;
    int longestDrop = 0, longestHold = 1;
    std::vector<int64_t> irregular;   // refreshes that drop or repeat
};

Tally Present(const PresentPlan& plan, int64_t refreshes) {
    Tally tally;
    int hold = 1;
    int64_t last = FrameForRefresh(plan, 0);
    EXPECT_EQ(last, 0);
    for (int64_t r = 1; r < refreshes; ++r) {
        const int64_t frame = FrameForRefresh(plan, r);
        const int64_t step = frame - last;
        EXPECT_GE(step, 0) << "refresh " << r;
        if (step == 0) {
            ++tally.repeated;
            tally.longestHold = std::max(tally.longestHold, ++hold);
        } else {
            hold = 1;
            tally.dropped += step - 1;
            tally.longestDrop = std::max(tally.longestDrop, int(step - 1));
        }
        if (step != 1) tally.irregular.push_back(r);
        last = frame;
    }
    return tally;
}

// Evenly spread: the refreshes between one drop or repeat and the next take at most
// two neighbouring values.
void ExpectEven(const std::vector<int64_t>& irregular, const char* what) {
    if (irregular.size() < 3) return;
    int64_t least = INT64_MAX, most = 0;
    for (size_t i = 1; i < irregular.size(); ++i) {
        least = std::min(least, irregular[i] - irregular[i - 1]);
        most = std::max(most, irregular[i] - irregular[i - 1]);
    }
    EXPECT_LE(most - least, 1) << what << " gaps range from " << least << " to " << most;
}

TEST(Presenter, DropsAndRepeatsPerDisplayRate) {
    for (const Rate& rate : kRates) {
        const char* pacing = rate.pacing == Pacing::Exact ? "exact" : "display";
        SCOPED_TRACE(testing::Message() << rate.displayHz << " Hz, " << pacing);
        const PresentPlan plan = PlanPresenting(rate.pacing, rate.displayHz);
        EXPECT_NEAR(plan.frameHz, rate.frameHz, 1e-9);
        // A display that follows the frames refreshes at the CRT's rate.
        const double refreshHz = rate.displayHz > 0 ? rate.displayHz : plan.frameHz;
        const Tally tally = Present(plan, std::llround(kSeconds * refreshHz));
        // Counted over a minute, so a second's figure is exact to about 1/60.
        EXPECT_NEAR(double(tally.dropped) / kSeconds, rate.droppedPerSecond, 0.02);
        EXPECT_NEAR(double(tally.repeated) / kSeconds, rate.repeatedPerSecond, 0.02);
        EXPECT_EQ(tally.longestDrop, rate.longestDrop);
        EXPECT_EQ(tally.longestHold, rate.longestHold);
        ExpectEven(tally.irregular, pacing);
    }
}

// Each refresh shows the newest frame already begun at its instant, never one that
// has yet to begin: the frame's image is taken at its start.
TEST(Presenter, ShowsTheNewestFrameBegun) {
    for (const double hz : {50.0, 60.0, 75.0, 100.0, 144.0, 240.0}) {
        const PresentPlan plan = PlanPresenting(Pacing::Exact, hz);
        for (int64_t r = 0; r < int64_t(hz) * 10; ++r) {
            const double at = double(r) / hz;
            const int64_t frame = FrameForRefresh(plan, r);
            ASSERT_LE(double(frame) / kVgaHz, at + 1e-9) << hz << " Hz, refresh " << r;
            ASSERT_GT(double(frame + 1) / kVgaHz, at + 1e-9) << hz << " Hz, refresh " << r;
        }
    }
}

// Refresh 0 may come into frame 0: each refresh still shows the newest frame begun.
TEST(Presenter, ARefreshThatComesIntoAFrameShowsTheNewestBegun) {
    for (const double share : {0.0, 0.25, 0.5, 0.999}) {
        const PresentPlan plan = PlanPresenting(Pacing::Exact, 60);
        for (int64_t r = 0; r < 600; ++r) {
            const double at = share + double(r) * kVgaHz / 60;   // in frames since frame 0 began
            ASSERT_EQ(FrameForRefresh(plan, r, share), int64_t(std::floor(at + 1e-9))) << share << ", refresh " << r;
        }
    }
}

constexpr int64_t kDotHz = 25175000;
constexpr int64_t kVgaDots = 800 * 449;

// A window whose presents wait for the retrace wakes after each refresh, late by up to
// four tenths of a refresh (a busy machine). The first wake, on the refresh itself,
// starts the count. The window's pick for each refresh must be the newest frame begun
// by that refresh's instant on the count, whatever the lateness: the frame running when
// the window woke would drop and repeat where the wakes fall, not where the plan does.
TEST(WindowPacing, EachRefreshShowsThePlansFrameHoweverLateTheWindowWakes) {
    const struct {
        double displayHz;
        Pacing pacing;
    } displays[] = {{60, Pacing::Exact}, {75, Pacing::Exact}, {144, Pacing::Exact}, {60, Pacing::Display}};
    for (const auto& display : displays) {
        SCOPED_TRACE(testing::Message() << display.displayHz << " Hz, "
                                        << (display.pacing == Pacing::Exact ? "exact" : "display"));
        const PresentPlan plan = PlanPresenting(display.pacing, display.displayHz);
        const int64_t frameDots = CrtDotsPerFrame(plan);
        const double refreshDots = double(kDotHz) / display.displayHz;
        const int64_t first = 12345678;   // the first refresh, some way into a frame
        uint32_t random = 1;
        RefreshCount count;
        for (int64_t r = 0; r < int64_t(kSeconds * display.displayHz); ++r) {
            random = random * 1664525u + 1013904223u;
            const int64_t at = first + std::llround(double(r) * refreshDots);
            const int64_t late = r == 0 ? 0 : int64_t(double(random >> 8) / double(1 << 24) * 0.4 * refreshDots);
            const RefreshPick pick = PickAfterRefresh(plan, count, at + late, frameDots);
            ASSERT_EQ(pick.frame, at / frameDots) << "refresh " << r << ", woke " << late << " dots late";
            ASSERT_NEAR(double(pick.nextRefresh), double(first) + double(r + 1) * refreshDots, 1.0) << "refresh " << r;
        }
    }
}

// A display whose true rate is not the one it told (59.94 or 60.06 Hz told as 60): the
// count drifts from the display, one way or the other. The pick is always a frame
// begun when the window wakes, at most one behind the frame running, and never goes
// back; the frames dropped are those the true rate drops.
TEST(WindowPacing, ACountThatDriftsFromTheCrtStartsAgain) {
    const PresentPlan plan = PlanPresenting(Pacing::Exact, 60);
    for (const double trueHz : {59.94, 60.06}) {
        SCOPED_TRACE(testing::Message() << trueHz << " Hz told as 60");
        const double refreshDots = double(kDotHz) / trueHz;
        RefreshCount count;
        int64_t last = -1, drops = 0;
        for (int64_t r = 0; r < int64_t(kSeconds * trueHz); ++r) {
            const int64_t at = 5000000 + std::llround(double(r) * refreshDots);
            const RefreshPick pick = PickAfterRefresh(plan, count, at, kVgaDots);
            ASSERT_LE(pick.frame, at / kVgaDots) << "refresh " << r;
            ASSERT_GE(pick.frame, at / kVgaDots - 1) << "refresh " << r;
            ASSERT_GE(pick.frame, last) << "refresh " << r;
            if (last >= 0) drops += pick.frame - last - 1;
            last = pick.frame;
        }
        // The frames the CRT ran that no refresh showed: 70.086 less the true rate a second.
        EXPECT_NEAR(double(drops) / kSeconds, kVgaHz - trueHz, 0.05);
    }
}

// Rates that no display has are taken as a display that follows the frames.
TEST(Presenter, RateThatIsNoRateFollowsTheFrames) {
    for (const double hz : {0.0, -60.0, double(NAN), double(INFINITY)}) {
        const PresentPlan plan = PlanPresenting(Pacing::Display, hz);
        EXPECT_TRUE(plan.framePerRefresh) << hz;
        EXPECT_NEAR(plan.frameHz, kVgaHz, 1e-9) << hz;
    }
}

// The CRT's frame, in 25.175 MHz dots, for the plan's rate: 25175000 / Hz, rounded.
TEST(Presenter, TheCrtFrameLastsAsLongAsThePlansRateAsks) {
    const struct {
        Pacing pacing;
        double retraceHz;   // that the presents wait for
        double displayHz;   // that the display tells where they do not
        int64_t dots;
    } cases[] = {{Pacing::Exact, 60, 0, 359200},
                 {Pacing::Exact, 144, 0, 359200},
                 {Pacing::Exact, 70, 0, 359643},   // a 70 Hz mode: the CRT follows it
                 {Pacing::Display, 60, 0, 419583},
                 {Pacing::Display, 144, 0, 174826},
                 {Pacing::Display, kRefreshOnPicture, 0, 359200},
                 // drawing without waiting for a retrace: only display pacing follows a told rate
                 {Pacing::Display, kRefreshOnPicture, 60, 419583},
                 {Pacing::Display, kRefreshOnPicture, 144, 174826},
                 {Pacing::Exact, kRefreshOnPicture, 60, 359200},
                 {Pacing::Exact, kRefreshOnPicture, 70, 359200}};
    for (const auto& c : cases) {
        const PresentPlan plan = PlanPresenting(c.pacing, c.retraceHz, c.displayHz);
        const char* pacing = c.pacing == Pacing::Exact ? "exact" : "display";
        EXPECT_EQ(CrtDotsPerFrame(plan), c.dots) << c.retraceHz << " / " << c.displayHz << " Hz, " << pacing;
        // With no retrace to wait for, each frame is presented when it begins.
        if (!(c.retraceHz > 0)) {
            EXPECT_EQ(plan.refreshHz, kRefreshOnPicture) << c.displayHz << " Hz, " << pacing;
        }
    }
}

TEST(Presenter, PacingWords) {
    struct Case {
        const char* text;
        bool valid;
        Pacing pacing;
    };
    const Case cases[] = {{nullptr, true, Pacing::Exact},    {"", true, Pacing::Exact},
                          {"exact", true, Pacing::Exact},    {"display", true, Pacing::Display},
                          {"Display", false, Pacing::Exact}, {"exact ", false, Pacing::Exact},
                          {"vsync", false, Pacing::Exact}};
    for (const Case& c : cases) {
        Pacing pacing = Pacing::Exact;
        EXPECT_EQ(ParsePacing(c.text, pacing), c.valid) << (c.text ? c.text : "(unset)");
        if (c.valid) {
            EXPECT_EQ(pacing, c.pacing) << c.text;
        }
    }
}

}   // namespace
