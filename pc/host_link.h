// What the PC hands to the host that runs it. Each host (the window, the headless
// host, the web page) defines these; a program links exactly one host.
#pragma once
#include <cstdint>

constexpr uint64_t kWritesUncounted = 0;   // the PC's count is 1 from its first power-on

struct ShownFrame {
    int64_t number;                    // CRT frame in which this image is shown
    uint8_t mode;                      // 13h graphics, 03h or 07h text
    const uint8_t* memory;             // 64000 bytes (13h) or 4000 bytes of text screen (03h, 07h)
    const uint8_t* dac;                // 768 bytes, 6-bit components
    uint8_t cursorRow, cursorColumn;   // text modes
    // VideoMemoryWrites() at the frame's start: frames with the same count and mode show
    // the same memory, so a host that kept one need neither copy nor compare the other's.
    // kWritesUncounted in a frame that did not come from the PC.
    uint64_t memoryWrites;
};

// On the PC's thread, at the start of every frame, in frame order. In real time a
// frame may come up to a millisecond early, when the PC waits past its start and so
// nothing can change before it; and late, when the PC's thread woke late from a wait
// that ended before the frame began: the frame then comes once the PC has done what it
// did at that wait's end, as it would in virtual time.
void HostShowFrame(const ShownFrame& frame);

// On the PC's thread, for every interrupt 10h AX=1012h, before it takes effect. A host
// that keeps loads by frame stamps them with the frame it was last shown: the load
// shows from the next one on. (In virtual time that is the frame running now.)
void HostDacLoaded(int first, int count, const uint8_t* rgb);

// Real time, on the PC's thread, while the PC waits and so nothing it shows changes:
// the first frame after `shown`, just shown, that looks different to the host (the
// text cursor's next blink, say) and so must be shown when it begins. The PC sleeps
// through the starts of the frames before it, and shows them, in order, when it wakes
// for that one, for a key or for a halt. A host that wants every frame at its start
// returns shown.number + 1.
int64_t HostNextFrameNeeded(const ShownFrame& shown);

// Real time, on the PC's thread, when the PC has nothing to do before `dots` unless a
// key or a halt request wakes it (ClockWake). A host that shares its one thread with
// the PC (the web page, whose browser must get its thread back) does its own work here
// and returns true when the PC may look again, at the latest by `dots`. A host that
// gives the PC a thread of its own returns false, and the clock sleeps that thread.
bool HostIdleUntil(int64_t dots);
