#include "host/window/mailbox.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// Without the eventfd (the process is out of descriptors) a waiting window looks again
// this often.
constexpr auto kLookAgainWithoutSignal = std::chrono::milliseconds(1);

std::mutex Lock;             // guards the five below
FrameImage Waiting;          // the newest frame posted
bool WaitingIsNew = false;   // Waiting came after the last take
FrameImage Before;           // the frame posted before Waiting
bool BeforeIsNew = false;    // Before came after the last take
bool TakerWaits = false;     // the window waits: a post signals it
// Readable once a frame was posted to a waiting window. A descriptor rather than a
// condition variable, so that the window can wait for its window system's events too.
const int Posted = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

void Signal() {
    const uint64_t one = 1;
    if (Posted >= 0 && write(Posted, &one, sizeof one) < 0) {}   // full: it is readable anyway
}

void Unsignal() {
    uint64_t count = 0;
    if (Posted >= 0 && read(Posted, &count, sizeof count) < 0) {}   // nothing was signalled
}

// Waits until a post signals, `input` is readable, or `deadline`; true for `input`.
bool Sleep(Clock::time_point deadline, int input) {
    auto left = std::max(deadline - Clock::now(), Clock::duration::zero());
    if (Posted < 0) left = std::min<Clock::duration>(left, kLookAgainWithoutSignal);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    const timespec timeout{time_t(seconds.count()),
                           long(std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds).count())};
    pollfd watched[2] = {{Posted, POLLIN, 0}, {input, POLLIN, 0}};
    if (ppoll(watched, 2, &timeout, nullptr) <= 0) return false;
    if (watched[0].revents != 0) Unsignal();
    return watched[1].revents != 0;
}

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
    if (signal) Signal();
}

bool MailboxTake(int64_t from, int64_t upTo, Clock::time_point deadline, int input, FrameImage& out) {
    for (;;) {
        {
            const std::lock_guard<std::mutex> hold(Lock);
            if (TakeWaiting(from, upTo, out)) return true;
            TakerWaits = Clock::now() < deadline;
            if (!TakerWaits) return false;
        }
        const bool inputCame = Sleep(deadline, input);
        const std::lock_guard<std::mutex> hold(Lock);
        TakerWaits = false;
        if (inputCame) return TakeWaiting(from, upTo, out);
    }
}
