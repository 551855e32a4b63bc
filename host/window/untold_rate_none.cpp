// A display that does not tell its refresh rate has none the window can count.
#include "host/window/untold_rate.h"

double UntoldRefreshHz() { return 0; }
