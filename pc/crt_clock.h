// The VGA's CRT clock: 25.175 MHz dots, 800 per line, 449 lines per frame (70.086 Hz),
// in text mode and in mode 13h alike. Time is counted in dots from power-on. A host
// may power the PC on with frames of another length (MachineSettings::dotsPerFrame),
// which runs the CRT at another rate; T below is that length.
//
// Frame F runs from F*T to (F+1)*T; its vertical retrace is its last two lines. The
// image shown during frame F is memory and DAC as they stand at F*T (frame 0: power-on).
// Port 3DAh reports the retraces (pc/input_status.h).
//
// Virtual time (headless) moves only in waits. Real time follows the host's clock,
// and a wait ends, for the program, at the time it waited for, however late its
// thread woke, so the frames show what they show in virtual time (crt_clock.cpp).
#pragma once
#include <cstdint>

constexpr int64_t kDotClockHz = 25175000;
constexpr int64_t kDotsPerLine = 800;
constexpr int64_t kLinesPerFrame = 449;
constexpr int64_t kDotsPerFrame = kDotsPerLine * kLinesPerFrame;
constexpr int64_t kRetraceDots = 2 * kDotsPerLine;
constexpr double kFrameHz = double(kDotClockHz) / double(kDotsPerFrame);   // 70.086...
// A second of the VGA's frames, near enough for the bounds that count in seconds.
constexpr int64_t kFramesInASecond = 70;
constexpr int64_t kClockNever = INT64_MAX;

int64_t ClockDotsPerFrame();   // T, as set at power-on
int64_t ClockFrameStart(int64_t frame);
int64_t ClockRetraceStart(int64_t frame);

int64_t ClockDots();    // now
int64_t ClockFrame();   // the frame running now

// Real time: from now on the clock leaves out `dots` of the host's time (negative: it
// jumps ahead by as much). For a host that holds the PC still and lets it go on, as a
// debugger's pause and single step do; virtual time has no need of it.
void ClockLeaveOut(int64_t dots);

// Waits until the given time: shows the frames whose start it passes, makes the sound
// of the time it passes, and delivers keys that arrive. Throws MachineHalted when a
// halt was requested.
void ClockWaitUntil(int64_t dots);

// Inside the PC. A wait for an event from another thread (a key push, a halt request)
// ends when ClockWake is called after the count ClockWakes returned was read, or at
// the given time, whichever comes first; in virtual time it is ClockWaitUntil. In real
// time the time may be kClockNever: the wait ends on a wake alone.
void ClockWake();
uint64_t ClockWakes();
void ClockWaitForWake(uint64_t seenWakes, int64_t dots);
