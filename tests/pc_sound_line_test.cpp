// The sound line: samples made as virtual time passes, silence while the interrupt
// flag is clear, and a stop that the audio thread cannot outrun.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>
#include "pc/crt_clock.h"
#include "pc/interrupt_flag.h"
#include "pc/machine.h"
#include "pc/sound_line.h"

namespace {

// The renderer counts its calls and writes 1, 2, 3, ... so gaps and repeats show.
std::atomic<int> gRenderCalls{0};
// The number of the last sample written. It wraps to negative after 32767, which the long runs
// reach, so expected values must be cast to int16_t as well.
int16_t gNextSample = 0;
void CountingRenderer(int16_t* out, int count) {
    ++gRenderCalls;
    for (int i = 0; i < count; ++i) out[i] = ++gNextSample;
}

void OpenCounting(uint32_t rate) {
    // Both counters are cleared before the line opens, since the renderer may be called from then
    // on.
    gRenderCalls = 0;
    gNextSample = 0;
    SoundStart(rate, CountingRenderer);
}

// The sample count is worked out from the moment the line was opened, not added up wait by wait,
// so fractions are never lost. A second has about 60 x 419,583 dots, so at 20000 Hz a sample falls
// due about every 1258.7 dots: the waits to 1 and 2 give none, those to 1259 and 1260 give one.
TEST(SoundLine, MakesFloorOfElapsedDotsTimesRateSamples) {
    struct Case {
        uint32_t rate;
        int64_t openedAt;
        std::vector<int64_t> waits;   // times the clock is moved to, in dots
    };
    const Case cases[] = {
        {10000, 0, {kDotClockHz}},
        {20000, 0, {1, 2, 1259, 1260, kDotsPerFrame, 7 * kDotsPerFrame + 3}},
        {44000, 12345, {12346, 5 * kDotsPerFrame, 3 * kDotClockHz + 17}},
        {4661, kDotsPerFrame / 2, {kDotsPerFrame, 9 * kDotsPerFrame}},
    };
    for (const Case& c : cases) {
        MachineReset(MachineSettings{});
        ClockWaitUntil(c.openedAt);
        OpenCounting(c.rate);
        std::vector<int16_t> taken;
        for (int64_t t : c.waits) {
            ClockWaitUntil(t);
            // SoundTake appends to the vector, so its size is the running total since the line was
            // opened.
            SoundTake(taken);
            // The product needs 64 bits: three seconds of dots times 44000 is over three million
            // million.
            int64_t expected = (t - c.openedAt) * c.rate / kDotClockHz;
            ASSERT_EQ(int64_t(taken.size()), expected) << "rate " << c.rate << " at " << t;
        }
        for (size_t i = 0; i < taken.size(); ++i) {
            ASSERT_EQ(taken[i], int16_t(i + 1)) << "sample " << i << " at rate " << c.rate;
        }
        SoundStop();
    }
}

// With the flag clear the line still makes its samples on time, but as zeros and without the
// renderer, so the player's position does not move.
TEST(SoundLine, IsSilentWithoutCallingTheRendererWhileTheFlagIsClear) {
    MachineReset(MachineSettings{});
    OpenCounting(20000);
    Cli();
    ClockWaitUntil(kDotsPerFrame);
    std::vector<int16_t> quiet;
    SoundTake(quiet);
    EXPECT_EQ(gRenderCalls, 0);
    ASSERT_FALSE(quiet.empty());
    for (int16_t sample : quiet) ASSERT_EQ(sample, 0);

    Sti();
    ClockWaitUntil(2 * kDotsPerFrame);
    std::vector<int16_t> playing;
    SoundTake(playing);
    EXPECT_GT(gRenderCalls, 0);
    ASSERT_FALSE(playing.empty());
    EXPECT_EQ(playing.front(), 1) << "the player resumes where it stood";
    // The silent and the played part together make exactly two frames' worth, so switching the
    // flag neither drops nor adds a sample.
    EXPECT_EQ(quiet.size() + playing.size(), size_t(2 * kDotsPerFrame * 20000 / kDotClockHz));
    SoundStop();
}

TEST(SoundLine, PullGivesZerosWhenClosedOrMaskedAndTheRendererOtherwise) {
    MachineReset(MachineSettings{});
    int16_t out[8];
    // The buffer starts as -1 so that the zeros checked below must have been written by SoundPull.
    std::fill(std::begin(out), std::end(out), int16_t(-1));
    SoundPull(out, 8);
    for (int16_t s : out) EXPECT_EQ(s, 0) << "closed";
    EXPECT_EQ(SoundRate(), 0u);

    OpenCounting(10000);
    EXPECT_EQ(SoundRate(), 10000u);
    Cli();
    SoundPull(out, 8);
    for (int16_t s : out) EXPECT_EQ(s, 0) << "flag clear";
    EXPECT_EQ(gRenderCalls, 0);
    Sti();
    SoundPull(out, 8);
    // Numbering starts at 1 because the masked pull used up none of the renderer's samples.
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[7], 8);
    SoundStop();
    EXPECT_EQ(SoundRate(), 0u);
}

// An audio thread pulls without pause while the PC stops the line.
std::atomic<bool> gStopped{false};
std::atomic<bool> gCalledAfterStop{false};
// Flags any call that begins once gStopped is set, and otherwise writes a constant, since only the
// time of the call matters here.
void WatchingRenderer(int16_t* out, int count) {
    if (gStopped) gCalledAfterStop = true;
    std::fill(out, out + count, int16_t(1));
}

TEST(SoundLine, RendererIsNeverCalledAfterStopReturns) {
    MachineSettings settings;
    settings.realTime = true;
    // The outcome depends on how the two threads interleave, so the race is run twenty times.
    for (int round = 0; round < 20; ++round) {
        MachineReset(settings);
        gStopped = false;
        gCalledAfterStop = false;
        SoundStart(20000, WatchingRenderer);
        std::atomic<bool> done{false};
        std::thread audio([&] {
            int16_t buffer[64];
            while (!done) SoundPull(buffer, 64);
        });
        std::this_thread::yield();
        SoundStop();
        // Set only after SoundStop has returned, so a call that was still finishing during the
        // stop is not counted against it.
        gStopped = true;
        std::this_thread::yield();
        done = true;
        // The join comes before the assertion because a failed ASSERT leaves the function at once,
        // and destroying a thread still joinable would end the program.
        audio.join();
        ASSERT_FALSE(gCalledAfterStop) << "round " << round;
    }
}

}   // namespace
