/*
 * Copies shown frames and compares them, with the mode deciding how much video memory counts and
 * whether the cursor matters; the blink phase comes from the frame number alone.
 */
#include "host/frame_image.h"

#include "pc/bios_video.h"
#include "pc/memory.h"

namespace {

// The VGA blinks the text cursor at a sixteenth of the frame rate.
constexpr int64_t kCursorHalfPeriodFrames = 8;

}   // namespace

bool IsTextMode(uint8_t mode) { return mode != kModeGraphics256; }

size_t ShownMemoryBytes(uint8_t mode) { return IsTextMode(mode) ? kTextScreenBytes : kFrameBufferBytes; }

void CopyShownFrame(const ShownFrame& frame, FrameImage& out) {
    out.number = frame.number;
    out.mode = frame.mode;
    out.memory.assign(frame.memory, frame.memory + ShownMemoryBytes(frame.mode));
    out.dac.assign(frame.dac, frame.dac + kDacBytes);
    out.cursorRow = frame.cursorRow;
    out.cursorColumn = frame.cursorColumn;
}

bool TextCursorLit(const FrameImage& frame) {
    return IsTextMode(frame.mode) && (frame.number / kCursorHalfPeriodFrames) % 2 == 0;
}

int64_t NextDifferentFrame(const ShownFrame& frame) {
    if (!IsTextMode(frame.mode)) return INT64_MAX;
    // The start of the next half period, always later than the frame itself: 13 gives 16, and 16
    // gives 24.
    return (frame.number / kCursorHalfPeriodFrames + 1) * kCursorHalfPeriodFrames;
}

bool SameScreenContents(const FrameImage& a, const FrameImage& b) {
    if (a.mode != b.mode || a.memory != b.memory || a.dac != b.dac) return false;
    // Mode 13h shows no text cursor, so a differing position there is no difference.
    return !IsTextMode(a.mode) || (a.cursorRow == b.cursorRow && a.cursorColumn == b.cursorColumn);
}

// Frames 3 and 17 with equal contents match, both lit; 3 and 9 do not.
bool SamePicture(const FrameImage& a, const FrameImage& b) {
    return SameScreenContents(a, b) && TextCursorLit(a) == TextCursorLit(b);
}
