// The window host: runs a program on the stand-in PC in real time, with one window as
// its monitor and keyboard, the desktop's sound output, and the terminal it started in.
//
// The program runs on the calling thread, which makes the window and, in the PC's hooks,
// draws each frame and takes the window's events: the PC and the window share one wake
// a CRT frame in the show (shared_picture.h: none for the X server's reply), and wake
// only for what is due at a still screen. A watchdog thread
// beside it sleeps until an end signal comes, or the calling thread stays away from the
// hooks for a second (the program stuck in a call of its own, or busy), and then takes
// the window's events itself where another thread can (X11). Where the window's presents
// wait for the display's retrace, the program runs on a thread of its own instead, and
// the window's work stays on the calling thread. The sound is on SDL's audio thread. Closing
// the window, SIGINT or SIGTERM end the run at once while the PC shows a text mode
// (exit code 1), and press Esc while it shows mode 13h, so the program ends itself.
// When the program has ended, the text screen's lines are printed to standard output.
// A lost X display ends the run as a close does, with one line; so that the process
// never outlives the end asked for, a program the PC cannot halt (stuck in a call of
// its own) is left behind after two seconds, and the process exits with code 1.
#pragma once
#include "host/program.h"
#include "pc/halt.h"

constexpr int kExitClosedEarly = 1;   // the run was ended while the PC showed a text mode

// Returns the program's exit code, or kExitRunFailed when there is no display to open a
// window on, with one line on standard error.
int RunInWindow(const char* title, ProgramEntry program, int argc, const char* const* argv);
