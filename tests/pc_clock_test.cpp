// The CRT clock: retraces reported once per frame, frames shown as memory stood at
// their start, and waits that halt on request.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>
#include "host/headless/run.h"
#include "pc/bios_video.h"
#include "pc/crt_clock.h"
#include "pc/input_status.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "pc/registers.h"
#include "pc/testing.h"
#include "tests/pc_calls.h"

namespace {

constexpr int64_t kFrame = kDotsPerFrame;
int64_t FrameStart(int64_t frame) { return frame * kFrame; }
int64_t RetraceBegins(int64_t frame) { return FrameStart(frame + 1) - kRetraceDots; }

bool RetraceBit() { return (PortIn(kPortInputStatus) & kStatusRetrace) != 0; }

// The show's pacing: wait for the bit, load the colours, and at once go round again.
constexpr int kPacedFrames = 6;
int WaitAndLoad(int, const char* const*) {
    static const uint8_t kBlack[kDacBytes] = {};
    for (int i = 0; i < kPacedFrames; ++i) {
        WaitRetrace();
        LoadDac(0, 255, kBlack);
    }
    return 0;
}

TEST(CrtClock, FastWaitAndLoadLoopLoadsOncePerFrame) {
    RunRecord record = RunHeadless(HeadlessRun{}, WaitAndLoad);
    ASSERT_EQ(record.loads.size(), size_t(kPacedFrames));
    for (int i = 0; i < kPacedFrames; ++i) EXPECT_EQ(record.loads[i].frame, i) << "load " << i;
    ASSERT_GE(record.frames.size(), size_t(kPacedFrames));
    for (int i = 0; i < kPacedFrames; ++i) EXPECT_EQ(record.frames[i].number, i);
}

// In the retrace of frame F the program marks the first pixel and colour 1 with F+10,
// so the image of frame F+1 must carry F+10: what stood at its start.
int MarkEachRetrace(int, const char* const*) {
    SetMode(kModeGraphics256);
    for (uint8_t frame = 0; frame < 4; ++frame) {
        WaitRetrace();
        uint8_t mark = uint8_t(frame + 10);
        FrameBuffer()[0] = mark;
        const uint8_t rgb[6] = {0, 0, 0, mark, mark, mark};
        LoadDac(0, 2, rgb);
    }
    ClockWaitUntil(5 * kFrame);
    return 0;
}

TEST(CrtClock, FrameShowsMemoryAndColoursAsTheyStoodAtItsStart) {
    HeadlessRun run;
    run.keepImages = true;
    RunRecord record = RunHeadless(run, MarkEachRetrace);
    ASSERT_GE(record.images.size(), 6u);
    for (int frame = 1; frame <= 4; ++frame) {
        const FrameImage& image = record.images[frame];
        ASSERT_EQ(image.number, frame);
        EXPECT_EQ(image.mode, kModeGraphics256);
        EXPECT_EQ(image.memory[0], frame - 1 + 10) << "frame " << frame;
        EXPECT_EQ(image.dac[3], frame - 1 + 10) << "frame " << frame;
    }
}

// A first read at a given point of frame 2, and what it sees.
struct FirstRead {
    const char* where;
    int64_t at;
    bool set;
    int64_t timeAfter;   // the read takes the time to the next retrace when clear
};

TEST(CrtClock, FirstReadOfARetraceIsSetAndAnyOtherWaitsForTheNext) {
    const FirstRead cases[] = {
        {"frame start", 2 * kFrame, false, RetraceBegins(2)},
        {"mid frame", 2 * kFrame + 1000, false, RetraceBegins(2)},
        {"last dot before retrace", RetraceBegins(2) - 1, false, RetraceBegins(2)},
        {"first dot of retrace", RetraceBegins(2), true, RetraceBegins(2)},
        {"last dot of retrace", 3 * kFrame - 1, true, 3 * kFrame - 1},
        {"retrace over, unseen", 3 * kFrame, false, RetraceBegins(3)},
    };
    for (const FirstRead& c : cases) {
        MachineReset(MachineSettings{});
        ClockWaitUntil(c.at);
        EXPECT_EQ(RetraceBit(), c.set) << c.where;
        EXPECT_EQ(ClockDots(), c.timeAfter) << c.where;
    }
}

TEST(CrtClock, RetraceIsReportedOnceAndTheReadAfterAClearReadIsSet) {
    MachineReset(MachineSettings{});
    ClockWaitUntil(RetraceBegins(3) + 100);
    EXPECT_TRUE(RetraceBit());
    EXPECT_FALSE(RetraceBit()) << "the same retrace a second time";
    EXPECT_EQ(ClockDots(), RetraceBegins(4));
    EXPECT_TRUE(RetraceBit());
    EXPECT_EQ(ClockDots(), RetraceBegins(4)) << "a set read takes no time";
}

TEST(CrtClock, RetraceThatEndedDuringAnotherWaitIsNotReported) {
    MachineReset(MachineSettings{});
    EXPECT_FALSE(RetraceBit());
    ClockWaitUntil(FrameStart(1) + 10);   // e.g. a wait for a key, past the retrace's end
    EXPECT_FALSE(RetraceBit());
    EXPECT_EQ(ClockDots(), RetraceBegins(1));
}

TEST(CrtClock, VirtualWaitShowsEveryFrameStartItPassesOnce) {
    HeadlessRun run;
    RunRecord record = RunHeadless(run, [](int, const char* const*) {
        ClockWaitUntil(3 * kFrame);   // ends on a frame start
        ClockWaitUntil(3 * kFrame);   // no time passes
        ClockWaitUntil(kFrame);       // time does not go back
        ClockWaitUntil(6 * kFrame + 5);
        return ClockDots() == 6 * kFrame + 5 ? 0 : 1;
    });
    EXPECT_EQ(record.exitCode, 0);
    // The frames shown while the program ran; the host may show more after it ends.
    std::vector<int64_t> numbers;
    for (const FrameRecord& frame : record.frames) {
        if (frame.number <= 6) numbers.push_back(frame.number);
    }
    EXPECT_EQ(numbers, (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(CrtClock, RequestedHaltEndsTheNextVirtualWait) {
    MachineReset(MachineSettings{});
    MachineRequestHalt(7);
    try {
        ClockWaitUntil(kFrame);
        FAIL() << "the wait returned";
    } catch (const MachineHalted& halted) {
        EXPECT_EQ(halted.exitCode, 7);
        EXPECT_EQ(halted.why, "");
    }
    MachineReset(MachineSettings{});
    EXPECT_NO_THROW(ClockWaitUntil(kFrame)) << "power-on forgets the request";
}

// A PC powered on with 60 Hz frames (a host's display pacing): frames start and
// retraces come 419,583 dots apart, each reported once, while the dots keep their pace.
TEST(CrtClock, FramesOfAnotherLengthRunTheCrtAtAnotherRate) {
    constexpr int64_t kSixtyHz = 419583;
    MachineSettings settings;
    settings.dotsPerFrame = kSixtyHz;
    MachineReset(settings);
    EXPECT_EQ(ClockFrameStart(3), 3 * kSixtyHz);
    std::vector<int64_t> retraces;
    for (int i = 0; i < 20; ++i) {
        WaitRetrace();
        retraces.push_back(ClockDots());
    }
    for (size_t i = 0; i < retraces.size(); ++i) {
        EXPECT_EQ(retraces[i], int64_t(i + 1) * kSixtyHz - kRetraceDots) << "retrace " << i;
    }
    EXPECT_EQ(ClockFrame(), 19);
    MachineReset(MachineSettings{});
    EXPECT_EQ(ClockFrameStart(3), 3 * kFrame);
}

// However late the thread wakes or long it works, each wait for the bit reports a
// retrace after the last one reported, and never one that has not begun.
TEST(CrtClockRealTime, WaitForTheBitSeesEachRetraceOnce) {
    MachineReset(MachineSettings{.realTime = true});
    int64_t last = -1;
    for (int i = 0; i < 8; ++i) {
        WaitRetrace();
        const int64_t reported = InputStatusReportedRetrace();
        EXPECT_GT(reported, last) << "wait " << i;
        EXPECT_GE(ClockDots(), ClockRetraceStart(reported)) << "wait " << i << " saw retrace " << reported;
        last = reported;
    }
}

// A read that waited for a retrace and returned clear, then came back to the register
// after the retrace it slept for had ended (here by sleeping, on a busy machine perhaps
// for frames): that read still sees the retrace it slept for, and no later one.
TEST(CrtClockRealTime, ReadLateToTheRetraceItSleptForStillSeesIt) {
    MachineReset(MachineSettings{.realTime = true});
    WaitRetrace();
    while (RetraceBit()) {}   // each retrace owed, until a read waits and finds the bit clear
    const int64_t sleptFor = InputStatusReportedRetrace() + 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GT(ClockDots(), ClockFrameStart(sleptFor + 1)) << "the sleep ended past the retrace";
    EXPECT_TRUE(RetraceBit());
    EXPECT_EQ(InputStatusReportedRetrace(), sleptFor);
}

// A program that worked past a retrace is owed it (tests/late_host), but not after more
// than a second away from the register: then the next retrace to come is the next seen.
TEST(CrtClockRealTime, AReadAfterMoreThanASecondAwaySeesNoneOfTheRetracesMissed) {
    MachineReset(MachineSettings{.realTime = true});
    WaitRetrace();
    const int64_t seen = InputStatusReportedRetrace();
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));   // 84 frames
    const int64_t now = ClockFrame();
    WaitRetrace();
    EXPECT_GE(InputStatusReportedRetrace(), now) << "a retrace missed was reported, the last seen " << seen;
}

TEST(CrtClockRealTime, HaltRequestFromAnotherThreadEndsASleepingWait) {
    MachineReset(MachineSettings{.realTime = true});
    std::thread host([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        MachineRequestHalt(4);
    });
    int code = -1;
    try {
        ClockWaitUntil(ClockDots() + 60 * kDotClockHz);   // a minute, far longer than the test
    } catch (const MachineHalted& halted) {
        code = halted.exitCode;
    }
    host.join();
    EXPECT_EQ(code, 4);
}

// A host that held the PC still: the time left out is not the PC's, and a negative
// amount moves it on. The reads around each call are microseconds apart.
TEST(CrtClockRealTime, TimeLeftOutIsNotThePcs) {
    MachineReset(MachineSettings{.realTime = true});
    const int64_t slack = kDotClockHz / 100;   // 10 ms of a busy machine between two reads
    for (const int64_t leftOut : {10 * kFrame, -3 * kFrame}) {
        const int64_t before = ClockDots();
        ClockLeaveOut(leftOut);
        const int64_t after = ClockDots();
        EXPECT_GE(after - before, -leftOut) << "left out " << leftOut;
        EXPECT_LE(after - before, -leftOut + slack) << "left out " << leftOut;
    }
}

}   // namespace
