#include "host/window/watchdog_wake.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <cstdint>
#include "host/end_signals.h"

namespace {

// A timer rather than a timeout, so that the window's thread moves the deadline on
// without waking the watchdog. The steady clock is CLOCK_MONOTONIC.
const int Late = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
const int News = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

void Drain(int descriptor) {
    uint64_t count = 0;
    if (descriptor >= 0 && read(descriptor, &count, sizeof count) < 0) {}   // nothing came
}

bool Readable(int descriptor) {
    pollfd watched{descriptor, POLLIN, 0};
    return descriptor >= 0 && poll(&watched, 1, 0) > 0;
}

// The end signals are waited for by WaitUnlessSignalled, on one descriptor: an epoll
// set of the others, made for each sleep (the watchdog sleeps seldom).
int WatchedSet(int input) {
    const int set = epoll_create1(EPOLL_CLOEXEC);
    for (const int descriptor : {Late, News, input}) {
        epoll_event event{};
        event.events = EPOLLIN;
        if (set >= 0 && descriptor >= 0) epoll_ctl(set, EPOLL_CTL_ADD, descriptor, &event);
    }
    return set;
}

}   // namespace

void ExpectBackBy(std::chrono::steady_clock::time_point deadline) {
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch()).count();
    itimerspec when{};
    when.it_value = timespec{time_t(nanos / 1000000000), long(nanos % 1000000000)};
    if (Late >= 0) timerfd_settime(Late, TFD_TIMER_ABSTIME, &when, nullptr);
}

void ExpectNothing() {
    const itimerspec never{};
    if (Late >= 0) timerfd_settime(Late, 0, &never, nullptr);
}

void WakeWatchdog() {
    const uint64_t one = 1;
    if (News >= 0 && write(News, &one, sizeof one) < 0) {}   // full: it is readable anyway
}

WatchdogWoken WatchdogSleep(int input, int timeoutMs) {
    const int set = WatchedSet(input);
    const Readiness ready = WaitUnlessSignalled(set, POLLIN, timeoutMs);
    if (set >= 0) close(set);
    if (ready == Readiness::Signalled) return WatchdogWoken::Signal;
    if (Readable(Late)) {
        Drain(Late);
        return WatchdogWoken::Late;
    }
    if (Readable(input)) return WatchdogWoken::Input;
    Drain(News);
    return WatchdogWoken::Other;
}
