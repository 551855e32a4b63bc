/*
 * Moves a wake time that falls in a frame's retrace up to the next frame's start.
 */
#include "host/web/wake.h"

#include "pc/crt_clock.h"

int64_t PageWakeTime(int64_t dots) {
    const int64_t frame = dots / kDotsPerFrame;
    return dots >= ClockRetraceStart(frame) ? ClockFrameStart(frame + 1) : dots;
}
