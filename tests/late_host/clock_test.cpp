// The CRT clock in real time with a PC whose thread wakes late from its waits: each
// frame must still show what it shows in virtual time.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>
#include "pc/bios_video.h"
#include "pc/crt_clock.h"
#include "pc/machine.h"
#include "pc/testing.h"
#include "tests/late_host/host.h"
#include "tests/pc_calls.h"

namespace {

using std::chrono::microseconds;

constexpr int kMarkedRetraces = 40;
constexpr uint8_t kSixBits = 63;

// The show's pacing: at each retrace, colour 1 is set to the number of the frame whose
// retrace it is (in six bits), and then the program works for the next of `Busy` in
// turn. The retraces seen are kept: the show counts on seeing every one, however late
// its thread wakes or however long it worked.
std::vector<int64_t> Seen;
std::vector<microseconds> Busy{microseconds(0)};
int MarkEachRetrace(int, const char* const*) {
    SetMode(kModeGraphics256);
    Seen.clear();
    for (int i = 0; i < kMarkedRetraces; ++i) {
        WaitRetrace();
        Seen.push_back(InputStatusReportedRetrace());
        const auto mark = uint8_t(Seen.back() & kSixBits);
        const uint8_t rgb[3] = {mark, mark, mark};
        LoadDac(1, 1, rgb);
        std::this_thread::sleep_for(Busy[size_t(i) % Busy.size()]);
    }
    ClockWaitUntil(ClockFrameStart(ClockFrame() + 1));   // shows the last colour
    return 0;
}

bool EveryRetraceSeen() {
    for (size_t i = 1; i < Seen.size(); ++i) {
        if (Seen[i] != Seen[i - 1] + 1) return false;
    }
    return !Seen.empty();
}

// As virtual time has it, frame F + 1 shows the colour set in the retrace of frame F.
// Returns the first few frames that differ, or "" when none does.
std::string FramesAgainstTheirRetraces() {
    constexpr int kTold = 4;
    std::string wrong;
    int count = 0;
    const std::vector<FrameImage>& frames = LateHostFrames();
    for (size_t i = 0; i < frames.size(); ++i) {
        const FrameImage& frame = frames[i];
        const int expected = int((frame.number - 1) & kSixBits);
        const bool inTurn = i == 0 || frame.number == frames[i - 1].number + 1;
        const bool marked = frame.number > Seen.front() && frame.number <= Seen.back() + 1;
        if (inTurn && (!marked || frame.dac[3] == expected)) continue;
        if (++count > kTold) continue;
        wrong +=
            " frame " + std::to_string(frame.number) +
            (inTurn ? " shows " + std::to_string(frame.dac[3]) + ", not " + std::to_string(expected) : " out of turn") +
            ";";
    }
    return count > kTold ? wrong + " " + std::to_string(count) + " in all" : wrong;
}

// A thread that wakes now in time, now 300 us late (past the 64 us retrace, into the
// next frame), as on a busy machine, or later than the next retrace or two, as a page
// woken only by the browser's animation frames, or a program that works past the next
// retrace now and then (the show starting its music): frames must neither repeat a
// colour nor skip one, and the show sees every retrace.
TEST(CrtClockLateWake, EachFrameShowsTheColoursOfTheRetraceBeforeIt) {
    const microseconds none(0);
    struct Case {
        const char* name;
        std::vector<microseconds> lateness, busy;
    };
    const Case cases[] = {
        {"now in time, now late", {none, microseconds(300)}, {none}},
        {"always late", {microseconds(300)}, {none}},
        {"now and then 2 ms late", {none, none, microseconds(2000)}, {none}},
        {"now and then past the next retrace", {none, microseconds(20000)}, {none}},
        {"now and then past the next two", {none, microseconds(35000)}, {none}},
        {"working past the next retrace now and then", {none}, {none, none, none, microseconds(20000)}},
    };
    for (const Case& c : cases) {
        StartLateHost(LateHost{.lateness = c.lateness});
        Busy = c.busy;
        MachineReset(MachineSettings{.realTime = true});
        ASSERT_EQ(MarkEachRetrace(0, nullptr), 0);
        EXPECT_TRUE(EveryRetraceSeen()) << c.name << ": " << ::testing::PrintToString(Seen);
        EXPECT_EQ(FramesAgainstTheirRetraces(), "") << c.name;
    }
}

// At a text screen the host needs a frame only when the cursor blinks (every eighth
// here): a wait for a key sleeps through the frames between, and shows them, in order,
// when it wakes for the next blink or for the key.
TEST(CrtClockSleepsThroughFrames, AKeyWaitWakesForTheFramesTheHostNeedsAndShowsEveryFrame) {
    constexpr int64_t kBlink = 8;
    constexpr auto kKeyAfter = std::chrono::milliseconds(400);   // 28 frames
    StartLateHost(LateHost{.needEvery = kBlink, .clockSleeps = true});
    MachineReset(MachineSettings{.realTime = true});
    std::thread typist([&] {
        std::this_thread::sleep_for(kKeyAfter);
        KeyPress(kKeyEnter);
    });
    const int idlesBefore = LateHostIdles();
    EXPECT_EQ(WaitKey().ascii, kKeyEnter.ascii);
    const int sleeps = LateHostIdles() - idlesBefore;
    const int64_t frameAtKey = ClockFrame();
    const int64_t shownAtKey = LateHostFrames().back().number;
    typist.join();

    EXPECT_GE(shownAtKey + 1, frameAtKey) << "the frames begun were shown when the key came";
    const std::vector<FrameImage>& frames = LateHostFrames();
    for (size_t i = 0; i < frames.size(); ++i) {
        ASSERT_EQ(frames[i].number, int64_t(i)) << "every frame, once, in order";
        const bool needed = frames[i].number % kBlink == 0;
        if (needed && frames[i].number > 0 && frames[i].number < frameAtKey) {
            // A wait that slept through a blink would show it a blink later at the
            // soonest; anything short of that is a thread woken late by a busy machine.
            EXPECT_LT(LateHostDotsLate()[i], (kBlink - 1) * ClockDotsPerFrame())
                << "blink frame " << frames[i].number << " woken for";
        }
    }
    // One sleep a blink, and one for the frame after the wait began; a frame each would be 28.
    EXPECT_LE(sleeps, frameAtKey / kBlink + 2) << frameAtKey << " frames passed";
}

}   // namespace
