// What the host asks of the page's script (library.js, which hands it to page.js).
#pragma once

extern "C" {
// Gives the browser its thread back until the script wakes the program: with the first
// animation frame after `instant` (performance.now()), or a timer a little later when
// no animation frame comes, or sooner for a key. Only the PC's waits call it.
void page_idle(double instant);
// The program returned this exit code; its last screen is shown.
void page_program_ended(int exitCode);
}
