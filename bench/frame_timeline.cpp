// The window's frame timeline, kept: linked into kx_intro_timeline in place of
// timeline_off.cpp. At the end of the run every moment goes to the file named by
// KX_TIMELINE, one line each:
//   posted FRAME NS LATE MODE DAC     the PC posted the frame
//   taken|drawn|sent FRAME NS LATE    the window's moments
// NS is the monotonic clock in nanoseconds (the X server's milliseconds are on the same
// clock), LATE the dots since the frame began, DAC a checksum of its 768 colours.
#include <time.h>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include "host/window/timeline.h"
#include "pc/crt_clock.h"
#include "pc/dac.h"

namespace {

constexpr size_t kRoomFor = 1 << 20;   // moments of four hours, kept without allocating

struct Moment {
    const char* what;
    int64_t frame, nanos, late;
    unsigned mode;
    uint32_t dac;
};

int64_t MonotonicNanos() {
    timespec at{};
    clock_gettime(CLOCK_MONOTONIC, &at);
    return int64_t(at.tv_sec) * 1000000000 + at.tv_nsec;
}

uint32_t DacSum(const uint8_t* dac) {   // FNV-1a
    uint32_t sum = 2166136261u;
    for (int i = 0; i < kDacBytes; ++i) sum = (sum ^ dac[i]) * 16777619u;
    return sum;
}

// One list per thread, so that noting takes no lock; written out once both are done.
struct Timeline {
    std::vector<Moment> posted, window;
    Timeline() {
        posted.reserve(kRoomFor);
        window.reserve(kRoomFor);
    }
    ~Timeline() {
        const char* path = std::getenv("KX_TIMELINE");
        FILE* out = path ? std::fopen(path, "w") : nullptr;
        if (!out) return;
        for (const Moment& m : posted) {
            std::fprintf(out, "posted %lld %lld %lld %u %08x\n", (long long)m.frame, (long long)m.nanos,
                         (long long)m.late, m.mode, m.dac);
        }
        for (const Moment& m : window) {
            std::fprintf(out, "%s %lld %lld %lld\n", m.what, (long long)m.frame, (long long)m.nanos, (long long)m.late);
        }
        std::fclose(out);
    }
};
Timeline Kept;

void Keep(std::vector<Moment>& list, Moment moment) {
    if (list.size() < kRoomFor) list.push_back(moment);
}

}   // namespace

void NoteFramePosted(const ShownFrame& frame) {
    Keep(Kept.posted, Moment{"posted", frame.number, MonotonicNanos(), ClockDots() - ClockFrameStart(frame.number),
                             frame.mode, DacSum(frame.dac)});
}

void NoteFrameMoment(FrameMoment moment, int64_t frame) {
    static const char* const kNames[] = {"taken", "drawn", "sent"};
    Keep(Kept.window, Moment{kNames[int(moment)], frame, MonotonicNanos(), ClockDots() - ClockFrameStart(frame), 0, 0});
}
