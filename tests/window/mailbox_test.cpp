// The frame mailbox between the PC's thread and the window's.
#include "host/window/mailbox.h"
#include <gtest/gtest.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>
#include "pc/bios_video.h"
#include "pc/memory.h"

namespace {

using Clock = std::chrono::steady_clock;

// A frame whose every byte (memory and DAC) is `fill`.
struct FilledFrame {
    std::vector<uint8_t> memory, dac;
    ShownFrame frame{};

    FilledFrame(int64_t number, uint8_t mode, uint8_t fill)
        : memory(mode == kModeGraphics256 ? kFrameBufferBytes : kTextScreenBytes, fill), dac(kDacBytes, fill) {
        frame = ShownFrame{number, mode, memory.data(), dac.data(), uint8_t(fill % 25), uint8_t(fill % 80),
                           kWritesUncounted};
    }
};

bool TakeNow(int64_t from, FrameImage& out, int64_t upTo = kAnyNewerFrame) {
    return MailboxTake(from, upTo, Clock::now(), -1, out);
}

void Drain() {
    FrameImage out;
    while (TakeNow(0, out)) {}
}

TEST(WindowMailbox, TheNewestFrameWinsAndIsTakenOnce) {
    Drain();
    FrameImage out;
    EXPECT_FALSE(TakeNow(0, out));
    for (int n = 1; n <= 3; ++n) {
        FilledFrame f(n, n == 2 ? kModeGraphics256 : kModeText80, uint8_t(n));
        MailboxPost(f.frame);
    }
    EXPECT_FALSE(TakeNow(4, out));   // one not yet posted
    ASSERT_TRUE(TakeNow(2, out));
    EXPECT_EQ(out.number, 3);
    EXPECT_EQ(out.mode, kModeText80);
    EXPECT_EQ(out.memory, std::vector<uint8_t>(kTextScreenBytes, 3));   // not 64000 left from frame 2
    EXPECT_EQ(out.dac, std::vector<uint8_t>(kDacBytes, 3));
    EXPECT_EQ(out.cursorRow, 3);
    EXPECT_FALSE(TakeNow(0, out));
}

// A window that asks for a frame after the next was posted (it woke late for its
// refresh) still gets it, and the next one after it; a frame older than the one before
// the newest, or one taken already, is gone.
TEST(WindowMailbox, TheFrameBeforeTheNewestCanStillBeTaken) {
    Drain();
    FrameImage out;
    const struct {
        int64_t from, upTo;
        int64_t taken;   // -1: none
    } takes[] = {
        {5, 5, 5},    // after 6 came: 5 is still there
        {5, 5, -1},   // taken once
        {6, 6, 6},    // the newest, still there after the one before it was taken
        {6, 6, -1},
    };
    for (int n = 4; n <= 6; ++n) {
        FilledFrame f(n, kModeGraphics256, uint8_t(n));
        MailboxPost(f.frame);
    }
    EXPECT_FALSE(TakeNow(4, out, 4));   // two posts later, 4 is gone
    for (const auto& take : takes) {
        SCOPED_TRACE(testing::Message() << "from " << take.from << " to " << take.upTo);
        ASSERT_EQ(TakeNow(take.from, out, take.upTo), take.taken >= 0);
        if (take.taken < 0) continue;
        EXPECT_EQ(out.number, take.taken);
        EXPECT_EQ(out.memory, std::vector<uint8_t>(kFrameBufferBytes, uint8_t(take.taken)));
    }
    // Taking the newest leaves nothing behind it.
    for (int n = 7; n <= 8; ++n) {
        FilledFrame f(n, kModeGraphics256, uint8_t(n));
        MailboxPost(f.frame);
    }
    ASSERT_TRUE(TakeNow(0, out));
    EXPECT_EQ(out.number, 8);
    EXPECT_FALSE(TakeNow(0, out, 7));
}

// Frames posted from another thread as fast as it can: every frame taken is whole.
TEST(WindowMailbox, AFrameIsNeverTakenHalfWritten) {
    Drain();
    constexpr int kFrames = 2000;
    std::atomic<bool> done{false};
    std::thread poster([&] {
        for (int n = 1; n <= kFrames; ++n) {
            FilledFrame f(n, kModeGraphics256, uint8_t(n));
            MailboxPost(f.frame);
        }
        done.store(true);
    });
    FrameImage out;
    int64_t last = 0;
    while (!done.load() || TakeNow(0, out)) {
        if (!TakeNow(0, out)) continue;
        ASSERT_GT(out.number, last);
        last = out.number;
        const auto fill = uint8_t(out.number);
        ASSERT_EQ(out.memory, std::vector<uint8_t>(kFrameBufferBytes, fill)) << "frame " << out.number;
        ASSERT_EQ(out.dac, std::vector<uint8_t>(kDacBytes, fill)) << "frame " << out.number;
    }
    poster.join();
}

// A fake CRT clock, moved on by the PC's thread once the window has taken the frame (or
// given up on it). Every other frame is posted late, after the window has asked for it;
// the others at once. Every frame must reach the window once, in order: a window that
// came first and went back to sleep until the next frame (as this one does after a take
// that found nothing) would never see the late ones.
TEST(WindowMailbox, AFramePostedLateIsStillTakenOnceInOrder) {
    Drain();
    constexpr int kFrames = 20;
    constexpr auto kLate = std::chrono::milliseconds(5);       // the window waits meanwhile
    constexpr auto kGiveUp = std::chrono::milliseconds(200);   // a frame never taken
    std::atomic<int64_t> frameNow{-1};                         // the frame running on the fake clock
    std::atomic<int64_t> asked{-1};                            // the frame the window is asking for
    std::atomic<int64_t> shown{-1};                            // the last frame the window took
    const auto waitFor = [](const std::atomic<int64_t>& value, int64_t wanted, Clock::duration most) {
        const Clock::time_point until = Clock::now() + most;
        while (value.load() < wanted && Clock::now() < until) std::this_thread::yield();
    };
    std::thread poster([&] {
        for (int n = 0; n < kFrames; ++n) {
            frameNow.store(n);
            if (n % 2) {
                waitFor(asked, n, kGiveUp);
                std::this_thread::sleep_for(kLate);
            }
            FilledFrame f(n, kModeGraphics256, uint8_t(n));
            MailboxPost(f.frame);
            waitFor(shown, n, kGiveUp);
        }
        frameNow.store(kFrames);
    });
    std::vector<int64_t> taken;
    FrameImage out;
    while (frameNow.load() < kFrames) {
        const int64_t running = frameNow.load();
        const int64_t wanted = std::max(shown.load() + 1, running);
        asked.store(wanted);
        if (MailboxTake(wanted, kAnyNewerFrame, Clock::now() + kGiveUp, -1, out)) {
            taken.push_back(out.number);
            shown.store(out.number);
        } else {
            waitFor(frameNow, running + 1, 10 * kGiveUp);   // the fake clock moves on first
        }
    }
    poster.join();
    std::vector<int64_t> expected;
    for (int n = 0; n < kFrames; ++n) expected.push_back(n);
    EXPECT_EQ(taken, expected);
}

// A waiting window is woken by a post, and by the window system's events: something to
// read on the descriptor it gives ends the wait, with no frame. A frame already waiting
// is taken whatever the descriptor holds.
TEST(WindowMailbox, APostOrInputToReadEndsTheWait) {
    Drain();
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    constexpr auto kLongWait = std::chrono::seconds(20);
    const auto later = [](auto act) {
        return std::thread([act] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            act();
        });
    };
    FilledFrame f(7, kModeText80, 7);
    FrameImage out;
    for (const bool post : {true, false}) {
        std::thread other =
            post ? later([&] { MailboxPost(f.frame); }) : later([&] { EXPECT_EQ(write(pipeEnds[1], "k", 1), 1); });
        const Clock::time_point asked = Clock::now();
        EXPECT_EQ(MailboxTake(0, kAnyNewerFrame, asked + kLongWait, pipeEnds[0], out), post);
        EXPECT_LT(Clock::now() - asked, kLongWait / 2) << (post ? "the post" : "the input") << " did not end the wait";
        other.join();
    }
    MailboxPost(f.frame);
    ASSERT_TRUE(MailboxTake(0, kAnyNewerFrame, Clock::now() + kLongWait, pipeEnds[0], out));
    EXPECT_EQ(out.number, 7);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

}   // namespace
