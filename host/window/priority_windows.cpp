// Windows grants any user the high priority class, the one below real time: it covers
// every thread of the process, those started before as well (the sound's). The
// system's timer is asked to tick every millisecond while the window runs, so that the
// PC's and the window's waits end within one of their deadline rather than at the
// default 15.6 ms tick.
#include "host/window/priority.h"

#include <windows.h>
#include <timeapi.h>

void AskForFramePriority() {
    timeBeginPeriod(1);   // the process's end gives it back
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
}
