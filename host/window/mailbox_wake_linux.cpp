#include "host/window/mailbox_wake.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <algorithm>
#include <cstdint>

namespace {

using Clock = std::chrono::steady_clock;

// Without the eventfd (the process is out of descriptors) a waiting window looks again
// this often.
constexpr auto kLookAgainWithoutSignal = std::chrono::milliseconds(1);

// Readable once a frame was posted to a waiting window. A descriptor rather than a
// condition variable, so that the window can wait for its window system's events too.
const int Posted = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

void Unsignal() {
    uint64_t count = 0;
    if (Posted >= 0 && read(Posted, &count, sizeof count) < 0) {}   // nothing was signalled
}

}   // namespace

void WakeTaker() {
    const uint64_t one = 1;
    if (Posted >= 0 && write(Posted, &one, sizeof one) < 0) {}   // full: it is readable anyway
}

bool SleepUntilWoken(Clock::time_point deadline, int input) {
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
