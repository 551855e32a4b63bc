// What the host asks of the page's script (library.js, which hands it to page.js).
#pragma once

extern "C" {
// Gives the browser its thread back until `instant` (performance.now()); returns then,
// or when the script wakes the program sooner. Only the PC's waits call it.
void page_idle(double instant);
// The program returned this exit code; its last screen is shown.
void page_program_ended(int exitCode);
}
