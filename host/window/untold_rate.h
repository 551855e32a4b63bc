// The refresh rate the window takes for a display whose window system does not tell
// it. kretox-intro takes none (untold_rate_none.cpp), so such a retrace is not waited
// for and each frame is presented when it begins. A benchmark build (bench/,
// kx_intro_retrace60) takes 60 Hz, the retrace a virtual X server feigns for a GL
// window that waits for one, so that the window's count of refreshes can be measured
// there.
#pragma once

// In Hz; 0 for none.
double UntoldRefreshHz();
