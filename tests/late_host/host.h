// A host for the tests of the PC in real time. Unless the clock is to sleep itself,
// every wait the clock hands it (HostIdleUntil) it sleeps past the time asked for, by
// the next of the given lateness in turn, as a busy machine or a browser's timers wake
// a thread (and then nothing wakes it early). It needs to see every `needEvery`th frame
// on time (HostNextFrameNeeded). Every frame the PC shows is kept, with how long after
// its start it came, and the waits the clock handed it are counted.
#pragma once
#include <chrono>
#include <cstdint>
#include <vector>
#include "host/frame_image.h"

struct LateHost {
    std::vector<std::chrono::microseconds> lateness{std::chrono::microseconds(0)};
    int64_t needEvery = 1;
    bool clockSleeps = false;   // HostIdleUntil leaves the sleep to the clock
};

// Before MachineReset: forgets the frames kept and the waits counted.
void StartLateHost(const LateHost& host);
const std::vector<FrameImage>& LateHostFrames();
const std::vector<int64_t>& LateHostDotsLate();   // for each frame kept
int LateHostIdles();
