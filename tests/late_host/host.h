// A host for the tests of the PC in real time whose thread wakes late: every wait the
// clock hands it (HostIdleUntil) it sleeps past the time asked for, by the next of the
// given lateness in turn, as a busy machine or a browser's timers wake a thread.
// Every frame the PC shows is kept.
#pragma once
#include <chrono>
#include <vector>
#include "host/frame_image.h"

// Before MachineReset: forgets the frames kept, and sets the lateness.
void StartLateHost(std::vector<std::chrono::microseconds> lateness);
const std::vector<FrameImage>& LateHostFrames();
