// The report-once rule of the retrace bit, over the CRT clock's time.
#include "pc/input_status.h"

#include "pc/crt_clock.h"
#include "pc/power_on.h"

// Whether the clock follows the host's time, as set at power-on: only then can a read
// come late to the retrace it slept for.
static bool gRealTime = false;
// The last frame whose retrace a read reported, and the last frame whose retrace a
// read slept for.
static int64_t gReportedRetrace = -1;
static int64_t gSleptForRetrace = -1;

// The last frame whose retrace has begun by `dots` (-1 before the first).
static int64_t LastRetraceBegun(int64_t dots) { return (dots + kRetraceDots) / ClockDotsPerFrame() - 1; }

void InputStatusPowerOn(bool realTime) {
    gRealTime = realTime;
    gReportedRetrace = -1;
    gSleptForRetrace = -1;
}

// A retrace is reported to the first read made while it lasts. In real time the thread
// may wake late from its sleep for a retrace; the read then still sees it, until the
// next retrace begins. (Virtual time wakes exactly on time.)
uint8_t InputStatusRead() {
    int64_t now = ClockDots();
    int64_t frame = LastRetraceBegun(now);
    bool inRetrace = frame >= 0 && now < ClockFrameStart(frame + 1);
    bool wokeLate = gRealTime && frame == gSleptForRetrace;
    if (frame > gReportedRetrace && (inRetrace || wokeLate)) {
        gReportedRetrace = frame;
        return kStatusRetrace;
    }
    ClockWaitUntil(ClockRetraceStart(frame + 1));
    gSleptForRetrace = frame + 1;
    return 0;
}
