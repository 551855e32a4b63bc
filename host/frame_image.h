// A frame the PC showed, kept: the hooks of pc/host_link.h hand a host a ShownFrame
// whose pointers are good only during the call, so a host that draws or records the
// frame later copies it into a FrameImage first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>
#include "pc/host_link.h"

struct FrameImage {
    int64_t number;
    uint8_t mode;                  // 13h graphics, 03h or 07h text
    std::vector<uint8_t> memory;   // 64000 or 4000 bytes
    std::vector<uint8_t> dac;      // 768 bytes
    uint8_t cursorRow, cursorColumn;
    uint64_t memoryWrites = kWritesUncounted;   // the ShownFrame's, when `memory` is a copy of its
};

// Whether a frame in this mode shows a text screen (03h, 07h), not mode 13h graphics.
bool IsTextMode(uint8_t mode);

// The bytes of video memory a frame in this mode shows: the frame buffer in mode 13h,
// the text screen otherwise.
size_t ShownMemoryBytes(uint8_t mode);

// Copies the frame into `out`, whose buffers are reused, so that copying need not
// allocate; the memory only when the write mark says `out` holds other bytes.
void CopyShownFrame(const ShownFrame& frame, FrameImage& out);
void CopyFrameImage(const FrameImage& frame, FrameImage& out);

// Whether the text cursor is lit in this frame: the VGA blinks it, 8 frames on and 8
// off, from frame 0 on. Never in mode 13h.
bool TextCursorLit(const FrameImage& frame);

// The first frame after `frame` that looks different while memory, DAC and cursor stay
// as they are in it: the text cursor's next blink; in mode 13h none, INT64_MAX. For a
// host's HostNextFrameNeeded.
int64_t NextDifferentFrame(const ShownFrame& frame);

// Whether the two frames hold the same screen: the same mode, memory and palette, and
// in text modes the cursor at the same place, lit or not (the window makes a text
// screen's two blink pictures once for it).
bool SameScreenContents(const FrameImage& a, const FrameImage& b);
// Whether the two frames make the same picture: the same screen and, in text modes, the
// cursor in the same blink phase. Hosts use it to skip drawing or encoding a picture
// they already have.
bool SamePicture(const FrameImage& a, const FrameImage& b);
