// The frame mailbox between the PC's thread and the window's.
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include "host/window/mailbox.h"
#include "pc/bios_video.h"
#include "pc/memory.h"

namespace {

// A frame whose every byte (memory and DAC) is `fill`.
struct FilledFrame {
    std::vector<uint8_t> memory, dac;
    ShownFrame frame{};

    FilledFrame(int64_t number, uint8_t mode, uint8_t fill)
        : memory(mode == kModeGraphics256 ? kFrameBufferBytes : kTextScreenBytes, fill),
          dac(kDacBytes, fill) {
        frame = ShownFrame{number, mode, memory.data(), dac.data(), uint8_t(fill % 25), uint8_t(fill % 80)};
    }
};

void Drain() {
    FrameImage out;
    while (MailboxTake(out)) {
    }
}

TEST(WindowMailbox, TheNewestFrameWinsAndIsTakenOnce) {
    Drain();
    FrameImage out;
    EXPECT_FALSE(MailboxTake(out));
    for (int n = 1; n <= 3; ++n) {
        FilledFrame f(n, n == 2 ? kModeGraphics256 : kModeText80, uint8_t(n));
        MailboxPost(f.frame);
    }
    ASSERT_TRUE(MailboxTake(out));
    EXPECT_EQ(out.number, 3);
    EXPECT_EQ(out.mode, kModeText80);
    EXPECT_EQ(out.memory, std::vector<uint8_t>(kTextScreenBytes, 3));   // not 64000 left from frame 2
    EXPECT_EQ(out.dac, std::vector<uint8_t>(kDacBytes, 3));
    EXPECT_EQ(out.cursorRow, 3);
    EXPECT_FALSE(MailboxTake(out));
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
    while (!done.load() || MailboxTake(out)) {
        if (!MailboxTake(out)) continue;
        ASSERT_GT(out.number, last);
        last = out.number;
        const auto fill = uint8_t(out.number);
        ASSERT_EQ(out.memory, std::vector<uint8_t>(kFrameBufferBytes, fill)) << "frame " << out.number;
        ASSERT_EQ(out.dac, std::vector<uint8_t>(kDacBytes, fill)) << "frame " << out.number;
    }
    poster.join();
}

}  // namespace
