// The newest frame the PC has shown, handed from the PC's thread to the window's.
// Where the window draws slower than the CRT runs, the newest frame wins; a frame is
// handed over whole, never half-written.
#pragma once
#include "host/frame_image.h"
#include "pc/host_link.h"

// PC's thread: replaces whatever frame is waiting.
void MailboxPost(const ShownFrame& frame);
// Window's thread: true with the waiting frame in `out` when one came since the last
// take. `out` keeps its buffers between takes, so taking does not allocate.
bool MailboxTake(FrameImage& out);
