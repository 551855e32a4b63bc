#include "host/window/mailbox.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace {

std::mutex Lock;   // guards the three below
std::condition_variable Posted;
FrameImage Waiting;          // the newest frame posted
bool WaitingIsNew = false;   // Waiting came after the last take

}   // namespace

void MailboxPost(const ShownFrame& frame) {
    {
        const std::lock_guard<std::mutex> hold(Lock);
        CopyShownFrame(frame, Waiting);
        WaitingIsNew = true;
    }
    Posted.notify_one();
}

bool MailboxTake(int64_t from, std::chrono::steady_clock::time_point deadline, FrameImage& out) {
    std::unique_lock<std::mutex> hold(Lock);
    const auto there = [&] { return WaitingIsNew && Waiting.number >= from; };
    if (!Posted.wait_until(hold, deadline, there)) return false;
    // Swapping hands the frame over and gives the poster the old buffers to refill.
    std::swap(out, Waiting);
    WaitingIsNew = false;
    return true;
}
