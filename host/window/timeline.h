// Moments in each CRT frame's way to the screen, for measuring where a frame is held up
// or bunches with the next: the PC posting it, the window taking it from the mailbox,
// its drawing done, and the window system's call that sends it returning.
// kretox-intro notes them into nothing (timeline_off.cpp); the benchmark build of it
// (bench/, kx_intro_timeline) keeps them and writes them out at the end.
#pragma once
#include <cstdint>
#include "pc/host_link.h"

enum class FrameMoment : uint8_t { Taken, Drawn, Sent };

// PC's thread, from HostShowFrame.
void NoteFramePosted(const ShownFrame& frame);
// Window's thread.
void NoteFrameMoment(FrameMoment moment, int64_t frame);
