// Polls the input status register; no time-out, as the show relies on one retrace
// per displayed frame.
#include "effects/retrace.h"

#include "pc/input_status.h"
#include "pc/ports.h"

void WaitRetrace() {
    while ((PortIn(kPortInputStatus) & kStatusRetrace) != kStatusRetrace) {}
}
