// Linked into kx_intro_retrace60 in place of untold_rate_none.cpp: a virtual X server
// makes a GL window's presents wait for a retrace it feigns at 60 Hz without telling
// the rate; taking that rate lets the window count its refreshes there.
#include "host/window/untold_rate.h"

double UntoldRefreshHz() { return 60; }
