// The CRT clock: time in dots, and frame starts shown to the host. Virtual time jumps
// to the end of each wait; real time lets the host idle (HostIdleUntil) or sleeps on a
// condition variable that key pushes and halt requests wake.
#include "pc/crt_clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include "pc/bios_video.h"
#include "pc/halt.h"
#include "pc/host_link.h"
#include "pc/memory.h"
#include "pc/power_on.h"
#include "pc/sound_line.h"   // which reads this clock back: see SoundLineAdvance

using SteadyClock = std::chrono::steady_clock;

// Nanoseconds per dot as a fraction: 10^9 / 25 175 000 = 40000 / 1007.
constexpr int64_t kNanosPerDotNumerator = 40000;
constexpr int64_t kNanosPerDotDenominator = 1007;

// Whether time follows the host's clock (true) or moves only in waits. This and the
// two times below are atomic because a host thread may ask for the time.
static std::atomic<bool> gRealTime{false};
// Virtual time: now, in dots.
static std::atomic<int64_t> gVirtualDots{0};
// Real time: the instant of power-on, in the steady clock's nanoseconds.
static std::atomic<int64_t> gPowerOnNanos{0};
// The last frame handed to the host.
static int64_t gShownFrame = -1;
// A frame's length in dots, from power-on.
static int64_t gDotsPerFrame = kDotsPerFrame;
// Wake-ups from other threads: a counter under the mutex, and its condition variable.
static std::mutex gWakeMutex;
static std::condition_variable gWakeSignal;
static uint64_t gWakes = 0;

static int64_t SteadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch()).count();
}

// Rounded up, so that the clock reads at least `dots` at that instant.
static SteadyClock::time_point InstantOf(int64_t dots) {
    int64_t sinceOn = (dots * kNanosPerDotNumerator + kNanosPerDotDenominator - 1) / kNanosPerDotDenominator;
    int64_t nanos = gPowerOnNanos.load() + sinceOn;
    return SteadyClock::time_point(std::chrono::duration_cast<SteadyClock::duration>(std::chrono::nanoseconds(nanos)));
}

static const uint8_t* ShownMemory(uint8_t mode) {
    if (mode == kModeGraphics256) return MemoryView(kVgaSegment, 0);
    return MemoryView(TextSegmentOf(mode), 0);
}

// The image of the given frame: memory and DAC as they stand now.
static ShownFrame ImageNow(int64_t frame) {
    uint8_t mode = VideoModeShown();
    return ShownFrame{frame,
                      mode,
                      ShownMemory(mode),
                      DacTable(),
                      PeekByte(kBiosDataSegment, kBiosCursorRow),
                      PeekByte(kBiosDataSegment, kBiosCursorColumn),
                      VideoMemoryWrites()};
}

static void ShowFrame(int64_t frame) {
    gShownFrame = frame;
    HostShowFrame(ImageNow(frame));
}

void ClockPowerOn(bool realTime, int64_t dotsPerFrame) {
    gRealTime.store(realTime);
    gDotsPerFrame = dotsPerFrame > kRetraceDots ? dotsPerFrame : kDotsPerFrame;
    gVirtualDots.store(0);
    gPowerOnNanos.store(SteadyNanos());
    ShowFrame(0);
}

int64_t ClockDots() {
    if (!gRealTime.load()) return gVirtualDots.load();
    return (SteadyNanos() - gPowerOnNanos.load()) * kNanosPerDotDenominator / kNanosPerDotNumerator;
}

int64_t ClockFrame() { return ClockDots() / gDotsPerFrame; }

void ClockLeaveOut(int64_t dots) { gPowerOnNanos.fetch_add(dots * kNanosPerDotNumerator / kNanosPerDotDenominator); }

int64_t ClockDotsPerFrame() { return gDotsPerFrame; }
int64_t ClockFrameStart(int64_t frame) { return frame * gDotsPerFrame; }
int64_t ClockRetraceStart(int64_t frame) { return ClockFrameStart(frame + 1) - kRetraceDots; }

// Virtual time: every frame start up to the target is passed in order, with the sound
// of the time before it made first.
static void VirtualWaitUntil(int64_t dots) {
    while (ClockFrameStart(gShownFrame + 1) <= dots) {
        int64_t start = ClockFrameStart(gShownFrame + 1);
        gVirtualDots.store(start);
        SoundLineAdvance(start);
        ShowFrame(gShownFrame + 1);
    }
    if (dots > gVirtualDots.load()) gVirtualDots.store(dots);
    SoundLineAdvance(gVirtualDots.load());
}

// Real time: frames are shown here, where the program waits and so leaves memory and
// DAC as a whole. A wait ends, for the program, at the time it waited for, however late
// its thread woke: what the program does on waking belongs to that time, as in virtual
// time. So a frame that began while the thread was late (the retrace is 64 us, often
// less than a thread takes to wake) is shown when the program next waits, with what it
// did at the time it waited for, and not before.
//
// A wait that cannot end before the next frame starts, that close to it, shows that
// frame at once: nothing changes before it starts, and the PC need not wake a second
// time just to show it.
constexpr int64_t kEarlyShowDots = kDotClockHz / 1000;   // a millisecond

// Shows the frames begun by `by`, and the next when it begins within the early time and
// no later than `waitEnd`.
static void ShowFramesBegun(int64_t by, int64_t waitEnd, bool wakeEnds) {
    int64_t last = by / gDotsPerFrame;
    const int64_t next = ClockFrameStart(last + 1);
    if (!wakeEnds && next <= waitEnd && next - by <= kEarlyShowDots) ++last;
    while (gShownFrame < last) ShowFrame(gShownFrame + 1);
}

// A frame shown during a wait holds what the program left, and nothing changes until
// the wait ends: the wait sleeps through the starts of the frames after it that look
// the same to the host, and shows them when it wakes. This many at the most, so that
// a wait for a wake alone (kClockNever) still looks at the time now and then.
constexpr int64_t kMostFramesSlept = kFramesInASecond;

// The frame the wait wakes for next: the one after the last shown, or, when that one was
// shown during this wait, the first the host needs to see.
static int64_t NextFrameToWake(bool shownInWait) {
    const int64_t next = gShownFrame + 1;
    if (!shownInWait) return next;
    return std::clamp(HostNextFrameNeeded(ImageNow(gShownFrame)), next, gShownFrame + kMostFramesSlept);
}

// Sleeps until `until`; a wake-up past `seenWakes` ends it early when `wakeEnds`.
static bool SleepStep(int64_t until, bool wakeEnds, uint64_t seenWakes) {
    if (HostIdleUntil(until)) return wakeEnds && ClockWakes() != seenWakes;
    std::unique_lock lock(gWakeMutex);
    auto woken = [&] { return MachineHaltRequested() || (wakeEnds && gWakes != seenWakes); };
    gWakeSignal.wait_until(lock, InstantOf(until), woken);
    return wakeEnds && gWakes != seenWakes;
}

// Frames begun while the program ran are shown first, up to the time waited for when
// that has passed already (the thread was late, by more than the wait); then, after
// each sleep, those begun by the time waited for.
static void RealWaitUntil(int64_t dots, bool wakeEnds, uint64_t seenWakes) {
    MachineHaltIfRequested();
    const int64_t shownBefore = gShownFrame;
    ShowFramesBegun(std::min(ClockDots(), dots), dots, wakeEnds);
    while (ClockDots() < dots) {
        const int64_t wakeFor = ClockFrameStart(NextFrameToWake(gShownFrame > shownBefore));
        const bool woken = SleepStep(std::min(dots, wakeFor), wakeEnds, seenWakes);
        MachineHaltIfRequested();
        ShowFramesBegun(std::min(ClockDots(), dots), dots, wakeEnds);
        if (woken) return;
    }
}

static void Wait(int64_t dots, bool wakeEnds, uint64_t seenWakes) {
    MachineHaltIfRequested();
    if (gRealTime) {
        RealWaitUntil(dots, wakeEnds, seenWakes);
    } else {
        VirtualWaitUntil(dots);
    }
}

void ClockWaitUntil(int64_t dots) { Wait(dots, false, 0); }

void ClockWake() {
    std::lock_guard lock(gWakeMutex);
    ++gWakes;
    gWakeSignal.notify_all();
}

uint64_t ClockWakes() {
    std::lock_guard lock(gWakeMutex);
    return gWakes;
}

void ClockWaitForWake(uint64_t seenWakes, int64_t dots) { Wait(dots, true, seenWakes); }
