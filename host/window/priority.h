// The window's threads ahead of ordinary work. A frame that waits behind another
// program's time slice is a frame late or lost, so where the system grants it (root,
// or a real-time limit for the user) the window's thread runs at the lowest real-time
// priority, and so do the threads it starts after asking: the PC's or the watchdog, and the sound's. A
// GL driver's threads, started before, keep theirs. Where it is refused, nothing
// changes. Each thread sleeps through most of a frame, so none takes a core from
// anyone for long.
#pragma once

// Window's thread, once its window is made and before the PC's thread starts.
void AskForFramePriority();
