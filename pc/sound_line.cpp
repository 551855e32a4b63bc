// The sound device's output line. One mutex covers the renderer, so a pull on the
// host's audio thread and a stop on the PC's thread never overlap.
#include "pc/sound_line.h"

#include <algorithm>
#include <mutex>
#include "pc/crt_clock.h"
#include "pc/interrupt_flag.h"
#include "pc/power_on.h"

// Samples rendered per call in virtual time; bounds the stack buffer.
constexpr int kRenderChunk = 4096;

// Guards everything below.
static std::mutex gLineMutex;
// The open line: its rate and renderer (0 and null while closed).
static uint32_t gRate = 0;
static SoundRenderer gRenderer = nullptr;
// Virtual time: when the line opened, and the samples made since then.
static int64_t gOpenedAt = 0;
static int64_t gSamplesMade = 0;
// Virtual time: samples made and not yet taken by the host.
static std::vector<int16_t> gPending;

void SoundPowerOn() {
    std::lock_guard lock(gLineMutex);
    gRate = 0;
    gRenderer = nullptr;
    gOpenedAt = 0;
    gSamplesMade = 0;
    gPending.clear();
}

void SoundStart(uint32_t rate, SoundRenderer render) {
    int64_t now = ClockDots();
    std::lock_guard lock(gLineMutex);
    gRate = rate;
    gRenderer = render;
    gOpenedAt = now;
    gSamplesMade = 0;
}

void SoundStop() {
    std::lock_guard lock(gLineMutex);
    gRate = 0;
    gRenderer = nullptr;
}

uint32_t SoundRate() {
    std::lock_guard lock(gLineMutex);
    return gRate;
}

// With the mutex held: the renderer while the flag is set, else silence.
static void Render(int16_t* out, int count) {
    if (gRenderer != nullptr && InterruptsEnabled()) {
        gRenderer(out, count);
    } else {
        std::fill(out, out + count, int16_t(0));
    }
}

void SoundPull(int16_t* out, int count) {
    std::lock_guard lock(gLineMutex);
    Render(out, count);
}

void SoundLineAdvance(int64_t dots) {
    std::lock_guard lock(gLineMutex);
    if (gRenderer == nullptr) return;
    const int64_t due = SoundSamplesIn(dots - gOpenedAt, gRate);
    int16_t chunk[kRenderChunk];
    while (gSamplesMade < due) {
        int count = int(std::min<int64_t>(due - gSamplesMade, kRenderChunk));
        Render(chunk, count);
        gPending.insert(gPending.end(), chunk, chunk + count);
        gSamplesMade += count;
    }
}

int64_t SoundSamplesIn(int64_t dots, uint32_t rate) { return dots * int64_t(rate) / kDotClockHz; }

int64_t SoundOpenedAt() {
    std::lock_guard lock(gLineMutex);
    return gOpenedAt;
}

void SoundTake(std::vector<int16_t>& out) {
    std::lock_guard lock(gLineMutex);
    out.insert(out.end(), gPending.begin(), gPending.end());
    gPending.clear();
}
