// The CRT frames the PC has shown lately, kept for the browser's animation frames. An
// animation frame shows the newest CRT frame begun by its own instant, which is one
// before the newest the PC has shown when the PC woke just after a frame start.
#pragma once
#include <cstdint>
#include "host/frame_image.h"
#include "pc/host_link.h"

constexpr int kKeptFrames = 3;   // enough for an animation frame that comes a frame late

struct RecentFrames {
    FrameImage kept[kKeptFrames];   // a ring; the buffers are reused
    int count = 0;                  // frames kept so far, up to kKeptFrames
    int newest = -1;                // index of the newest in `kept`
    // Frames of mode 13h that showed the colours of the frame before them. The show
    // moves its palette every frame, so each is a retrace the PC slept through.
    int64_t repeatedPalettes = 0;
};

// From HostShowFrame, in frame order: keeps a copy of the frame.
void KeepFrame(RecentFrames& frames, const ShownFrame& frame);

// The newest kept frame numbered at most `number` (the oldest kept when all are
// newer); null before the first frame.
const FrameImage* KeptFrame(const RecentFrames& frames, int64_t number);
