/*
 * Keeps copies of shown frames and decides when two of them look alike. Copying and comparing both
 * rest on the write mark: equal marks in the same mode stand for equal video memory, which spares
 * going through its bytes. The palette and cursor are outside that mark and are handled
 * separately. The cursor's blink is derived from the frame number alone.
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

// An uncounted mark proves nothing, so it never matches, not even another uncounted one.
static bool SameWrites(uint8_t modeA, uint64_t writesA, uint8_t modeB, uint64_t writesB) {
    return writesA != kWritesUncounted && writesA == writesB && modeA == modeB;
}

void CopyShownFrame(const ShownFrame& frame, FrameImage& out) {
    const size_t bytes = ShownMemoryBytes(frame.mode);
    // The size is checked too, so a buffer of the wrong length is refilled even if the marks
    // agree.
    if (!SameWrites(out.mode, out.memoryWrites, frame.mode, frame.memoryWrites) || out.memory.size() != bytes) {
        out.memory.assign(frame.memory, frame.memory + bytes);
    }
    out.number = frame.number;
    out.mode = frame.mode;
    out.memoryWrites = frame.memoryWrites;
    out.dac.assign(frame.dac, frame.dac + kDacBytes);
    out.cursorRow = frame.cursorRow;
    out.cursorColumn = frame.cursorColumn;
}

void CopyFrameImage(const FrameImage& frame, FrameImage& out) {
    // Borrows the source's buffers for the call, so the same skipping applies between two images.
    CopyShownFrame(ShownFrame{frame.number, frame.mode, frame.memory.data(), frame.dac.data(), frame.cursorRow,
                              frame.cursorColumn, frame.memoryWrites},
                   out);
}

bool TextCursorLit(const FrameImage& frame) {
    // Frames 0 to 7 are lit, 8 to 15 dark, 16 to 23 lit again.
    return IsTextMode(frame.mode) && (frame.number / kCursorHalfPeriodFrames) % 2 == 0;
}

int64_t NextDifferentFrame(const ShownFrame& frame) {
    if (!IsTextMode(frame.mode)) return INT64_MAX;
    // Rounds up to the next multiple of 8, strictly later: frame 5 gives 8, and frame 8 gives 16.
    return (frame.number / kCursorHalfPeriodFrames + 1) * kCursorHalfPeriodFrames;
}

bool SameScreenContents(const FrameImage& a, const FrameImage& b) {
    if (a.mode != b.mode || a.dac != b.dac) return false;
    // Differing marks don't prove differing memory, as a write may store the same value, so the
    // bytes then decide.
    if (!SameWrites(a.mode, a.memoryWrites, b.mode, b.memoryWrites) && a.memory != b.memory) return false;
    return !IsTextMode(a.mode) || (a.cursorRow == b.cursorRow && a.cursorColumn == b.cursorColumn);
}

bool SamePicture(const FrameImage& a, const FrameImage& b) {
    return SameScreenContents(a, b) && TextCursorLit(a) == TextCursorLit(b);
}
