// The report-once rule of the retrace bit, over the CRT clock's time.
#include "pc/input_status.h"

#include "pc/crt_clock.h"
#include "pc/power_on.h"
#include "pc/testing.h"

// Whether the clock follows the host's time, as set at power-on: only then can a read
// come late to a retrace.
static bool gRealTime = false;
// The last frame whose retrace a read reported, and the last frame whose retrace a
// read slept for.
static int64_t gReportedRetrace = -1;
static int64_t gSleptForRetrace = -1;
// A program away from the register for longer than this many frames (a page the
// browser kept hidden, or one that stopped reading it) is owed none of the retraces it
// missed, so that catching up never runs for long.
constexpr int64_t kMostRetracesOwed = kFramesInASecond;

// The last frame whose retrace has begun by `dots` (-1 before the first).
static int64_t LastRetraceBegun(int64_t dots) { return (dots + kRetraceDots) / ClockDotsPerFrame() - 1; }

void InputStatusPowerOn(bool realTime) {
    gRealTime = realTime;
    gReportedRetrace = -1;
    gSleptForRetrace = -1;
}

int64_t InputStatusReportedRetrace() { return gReportedRetrace; }

// In real time, the retrace a program is owed, or -1: the one it slept for, or else the
// one after the last it saw. In virtual time it would have seen them, its thread taking
// no time to wake or to work.
static int64_t OwedRetrace(int64_t frame) {
    if (gSleptForRetrace > gReportedRetrace) return gSleptForRetrace;
    if (gReportedRetrace >= 0 && frame - gReportedRetrace <= kMostRetracesOwed) return gReportedRetrace + 1;
    return -1;
}

// A retrace is reported to the first read made while it lasts. In real time a read may
// come late, after its thread woke late or worked long, past the retrace's end or past
// later retraces too: it still sees each retrace the program is owed, one per read, in
// turn, each after a wait for its start (past already), so that the clock shows the
// frame before it with what the program did in the retrace before, as in virtual time.
uint8_t InputStatusRead() {
    int64_t now = ClockDots();
    int64_t frame = LastRetraceBegun(now);
    if (gRealTime && frame > gReportedRetrace) {
        const int64_t owed = OwedRetrace(frame);
        if (owed >= 0 && owed <= frame) {
            ClockWaitUntil(ClockRetraceStart(owed));
            gReportedRetrace = owed;
            return kStatusRetrace;
        }
    }
    bool inRetrace = frame >= 0 && now < ClockFrameStart(frame + 1);
    if (frame > gReportedRetrace && inRetrace) {
        gReportedRetrace = frame;
        return kStatusRetrace;
    }
    ClockWaitUntil(ClockRetraceStart(frame + 1));
    gSleptForRetrace = frame + 1;
    return 0;
}
