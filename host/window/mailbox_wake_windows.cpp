// The window system's events come through SDL's own queue here, never on a descriptor:
// the window looks at them at least once a frame (host.cpp), and a post wakes it by an
// event object. A high-resolution waitable timer ends the wait at its deadline, to the
// tenth of a millisecond rather than the scheduler's tick.
#include "host/window/mailbox_wake.h"

#include <windows.h>
#include <algorithm>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int64_t kNanosPerTimerUnit = 100;
constexpr DWORD kHighResolutionTimer = 0x2;   // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION

HANDLE Posted = CreateEventW(nullptr, FALSE, FALSE, nullptr);
// Made on the window's thread, the only one that sleeps here; 0 where the system has
// no high-resolution timers (before Windows 10 1803), and a plain wait is taken.
thread_local HANDLE Deadline =
    CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);

}   // namespace

void WakeTaker() { SetEvent(Posted); }

bool SleepUntilWoken(Clock::time_point deadline, int) {
    const auto left = std::max(deadline - Clock::now(), Clock::duration::zero());
    const int64_t nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    if (Deadline != nullptr) {
        LARGE_INTEGER due;
        due.QuadPart = -std::max<int64_t>(nanos / kNanosPerTimerUnit, 1);   // negative: relative to now
        SetWaitableTimer(Deadline, &due, 0, nullptr, nullptr, FALSE);
        const HANDLE waits[2] = {Posted, Deadline};
        WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        CancelWaitableTimer(Deadline);
    } else {
        WaitForSingleObject(Posted, DWORD((nanos + 999999) / 1000000));
    }
    return false;
}
