// The window host: runs a program on the stand-in PC in real time, with one window as
// its monitor and keyboard, the desktop's sound output, and the terminal it started in.
//
// The program runs on a thread of its own (the PC's processor); the window, its events
// and the drawing stay on the calling thread, the sound on SDL's audio thread. Closing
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
