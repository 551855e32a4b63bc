// How the watchdog sleeps: the thread beside a window's thread that runs the PC, which
// wakes for an end signal, when the window's thread stays away from the window's work
// longer than it said, or, while it takes the window's events itself, for those.
#pragma once
#include <chrono>

// Window's thread, leaving the window's work: wake the watchdog at `deadline` unless
// this is called again, or ExpectNothing, before. Nothing where the watchdog cannot take
// the window's events (Windows: a window's messages go to the thread that made it).
void ExpectBackBy(std::chrono::steady_clock::time_point deadline);
void ExpectNothing();
// Any thread: ends the watchdog's sleep, or its next one.
void WakeWatchdog();

enum class WatchdogWoken { Signal, Late, Input, Other };
// Watchdog's thread: sleeps until an end signal is noted (not taken), the deadline
// expected passes, WakeWatchdog, `input` (a file descriptor; -1 for none) has something
// to read, or `timeoutMs` have passed (never, when negative).
WatchdogWoken WatchdogSleep(int input, int timeoutMs);
