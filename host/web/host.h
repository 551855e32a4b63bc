// The web page host: runs a program on the stand-in PC in real time inside a browser
// page, on the page's one thread. The page's script (page.js) owns the canvas, the
// keys and taps, Web Audio and module files; it calls the host through the functions
// of exports.cpp, and the host calls it through script.h.
//
// The PC's waits give the browser its thread back (HostIdleUntil): the program is
// suspended there until the script wakes it: at the first animation frame after its
// time (the clock then catches up on what it missed, in order), or for a key. When the
// program returns, the screen it left stays on the page, its text is printed to the
// browser's console as a terminal would keep it, and the script is told the exit code. The PC never halts a run here: a new
// run is a new instance of the program, as a new process would be.
#pragma once
#include "host/program.h"
#include <optional>
#include "driver/show_view.h"
#include "host/web/frames.h"

// The two halves of a run: the PC powered on in real time; and after the program, its
// last screen shown, its text printed and the script told. Returns the exit code.
void StartPageRun();
int EndPageRun(int exitCode);

// The frames the PC showed lately (HostShowFrame keeps them), for the animation frames.
const RecentFrames& PageRecentFrames();

// The show's counters as they stood when frame `number` began, if it is recent.
std::optional<ShowCounters> PageCountersOf(int64_t number);

// The PC's time in dots at an instant of the page's clock (performance.now()
// milliseconds, which the PC's steady clock reads too).
int64_t PcDotsAt(double instant);

// Runs `program` with the page's arguments. The program is a template argument, not a
// pointer, so that it is called directly: suspending the program in the PC's waits
// (Asyncify) follows direct calls only, which keeps the rest of the program, libxmp
// above all, from growing by half for calls that never wait.
template <ProgramEntry program>
int RunInPage(int argc, const char* const* argv) {
    StartPageRun();
    return EndPageRun(program(argc, argv));
}
