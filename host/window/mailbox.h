// The frames the PC shows, handed from the PC's thread to the window's by number.
// The PC posts each frame at its start; the window asks for the frames it wants and,
// when it asks before the PC has posted one, waits for it: a frame is shown once it is
// there, whichever thread comes first. The newest frame and the one before it are kept,
// so a window that wakes just after the next frame began still gets the one it wants;
// where it draws slower than the CRT runs, the newest wins. A frame is handed over
// whole, never half-written.
#pragma once
#include <chrono>
#include <cstdint>
#include "host/frame_image.h"
#include "pc/host_link.h"

// PC's thread: replaces whatever frame is waiting, and wakes a window that waits.
void MailboxPost(const ShownFrame& frame);
// Window's thread: waits until a frame numbered `from` to `upTo` has come since the last
// take, until `input` (a file descriptor; -1 for none) has something to read, or until
// `deadline`; true with the newest such frame in `out`. `out` keeps its buffers between
// takes, so taking does not allocate.
constexpr int64_t kAnyNewerFrame = INT64_MAX;   // for `upTo`
bool MailboxTake(int64_t from, int64_t upTo, std::chrono::steady_clock::time_point deadline, int input,
                 FrameImage& out);
