#include "host/window/mailbox.h"

#include <mutex>
#include <utility>
#include "pc/bios_video.h"
#include "pc/memory.h"

namespace {

std::mutex Lock;          // guards the two below
FrameImage Waiting;       // the newest frame posted
bool WaitingIsNew = false;   // Waiting came after the last take

uint32_t MemoryBytes(uint8_t mode) {
    return mode == kModeGraphics256 ? kFrameBufferBytes : kTextScreenBytes;
}

}  // namespace

void MailboxPost(const ShownFrame& frame) {
    const std::lock_guard<std::mutex> hold(Lock);
    Waiting.number = frame.number;
    Waiting.mode = frame.mode;
    Waiting.memory.assign(frame.memory, frame.memory + MemoryBytes(frame.mode));
    Waiting.dac.assign(frame.dac, frame.dac + kDacBytes);
    Waiting.cursorRow = frame.cursorRow;
    Waiting.cursorColumn = frame.cursorColumn;
    WaitingIsNew = true;
}

bool MailboxTake(FrameImage& out) {
    const std::lock_guard<std::mutex> hold(Lock);
    if (!WaitingIsNew) return false;
    // Swapping hands the frame over and gives the poster the old buffers to refill.
    std::swap(out, Waiting);
    WaitingIsNew = false;
    return true;
}
