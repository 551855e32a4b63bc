#include "host/window/mailbox.h"

#include <cstdint>
#include <mutex>
#include <utility>
#include "host/window/mailbox_wake.h"

namespace {

using Clock = std::chrono::steady_clock;

std::mutex Lock;             // guards the five below
FrameImage Waiting;          // the newest frame posted
bool WaitingIsNew = false;   // Waiting came after the last take
FrameImage Before;           // the frame posted before Waiting
bool BeforeIsNew = false;    // Before came after the last take
bool TakerWaits = false;     // the window waits: a post wakes it

// With Lock held: hands over the newest frame posted since the last take that is one
// wanted. Swapping hands the frame over and gives the poster the old buffers to refill.
bool TakeWaiting(int64_t from, int64_t upTo, FrameImage& out) {
    if (WaitingIsNew && Waiting.number >= from && Waiting.number <= upTo) {
        std::swap(out, Waiting);
        WaitingIsNew = BeforeIsNew = false;
        return true;
    }
    if (BeforeIsNew && Before.number >= from && Before.number <= upTo) {
        std::swap(out, Before);
        BeforeIsNew = false;
        return true;
    }
    return false;
}

}   // namespace

void MailboxPost(const ShownFrame& frame) {
    bool signal = false;
    {
        const std::lock_guard<std::mutex> hold(Lock);
        BeforeIsNew = WaitingIsNew;
        if (WaitingIsNew) std::swap(Before, Waiting);
        CopyShownFrame(frame, Waiting);
        WaitingIsNew = true;
        signal = TakerWaits;
        TakerWaits = false;
    }
    if (signal) WakeTaker();
}

bool MailboxTake(int64_t from, int64_t upTo, Clock::time_point deadline, int input, FrameImage& out) {
    for (;;) {
        {
            const std::lock_guard<std::mutex> hold(Lock);
            if (TakeWaiting(from, upTo, out)) return true;
            TakerWaits = Clock::now() < deadline;
            if (!TakerWaits) return false;
        }
        const bool inputCame = SleepUntilWoken(deadline, input);
        const std::lock_guard<std::mutex> hold(Lock);
        TakerWaits = false;
        if (inputCame) return TakeWaiting(from, upTo, out);
    }
}
