// Pacing by the VGA's vertical retrace. Called by the frame loop and the fades just
// before each frame's palette upload.
#pragma once

// Returns once the retrace bit of port 3DAh reads set. There is no first wait for it to
// clear, so a call made while a retrace is already reported as running returns at once.
void WaitRetrace();
