// A window's messages go to the thread that made it: the watchdog cannot take them for
// a window's thread that stays away, so it waits for the end signals alone, and the
// system offers to end a window that does not answer.
#include "host/window/watchdog_wake.h"

#include "host/end_signals.h"

void ExpectBackBy(std::chrono::steady_clock::time_point) {}
void ExpectNothing() {}
void WakeWatchdog() {}

WatchdogWoken WatchdogSleep(int, int timeoutMs) {
    if (WaitUnlessSignalled(-1, 0, timeoutMs) == Readiness::Signalled) return WatchdogWoken::Signal;
    return WatchdogWoken::Other;
}
