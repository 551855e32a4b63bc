#include "host/window/mailbox.h"

#include <mutex>
#include <utility>

namespace {

std::mutex Lock;          // guards the two below
FrameImage Waiting;       // the newest frame posted
bool WaitingIsNew = false;   // Waiting came after the last take

}  // namespace

void MailboxPost(const ShownFrame& frame) {
    const std::lock_guard<std::mutex> hold(Lock);
    CopyShownFrame(frame, Waiting);
    WaitingIsNew = true;
}

bool MailboxTake(FrameImage& out) {
    const std::lock_guard<std::mutex> hold(Lock);
    if (!WaitingIsNew) return false;
    // Swapping hands the frame over and gives the poster the old buffers to refill.
    std::swap(out, Waiting);
    WaitingIsNew = false;
    return true;
}
