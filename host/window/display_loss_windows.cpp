// Windows' desktop does not go away under a running program as an X server can: a
// window that loses it is closed, which the host takes as any close.
#include "host/window/display_loss.h"

void OnDisplayLoss(DisplayLost) {}
