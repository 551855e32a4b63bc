// How the window's thread sleeps until the PC posts a frame (or, where it runs the PC
// itself, until the watchdog wakes it), as each system does it: a wait that the window
// system's events can end too, where they come on a descriptor.
#pragma once
#include <chrono>

// PC's thread, or the watchdog's: ends the window's sleep, or the next one if none is under way.
void WakeTaker();
// Window's thread: sleeps until woken, until `input` (a file descriptor; -1 for none)
// has something to read, or until `deadline`; true for `input`.
bool SleepUntilWoken(std::chrono::steady_clock::time_point deadline, int input);
