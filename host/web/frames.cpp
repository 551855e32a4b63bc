// The last few CRT frames, in a ring of copies.
#include "host/web/frames.h"

#include <algorithm>
#include "pc/bios_video.h"

namespace {

bool AllBlack(const std::vector<uint8_t>& dac) {
    return std::all_of(dac.begin(), dac.end(), [](uint8_t component) { return component == 0; });
}

// Whether the frame repeats the colours of the show's frame just before it.
bool RepeatsPalette(const FrameImage& frame, const FrameImage& before) {
    return frame.mode == kModeGraphics256 && before.mode == kModeGraphics256 && frame.number == before.number + 1 &&
           frame.dac == before.dac && !AllBlack(frame.dac);
}

}   // namespace

void KeepFrame(RecentFrames& frames, const ShownFrame& frame) {
    const int slot = (frames.newest + 1) % kKeptFrames;
    CopyShownFrame(frame, frames.kept[slot]);
    if (frames.newest >= 0 && RepeatsPalette(frames.kept[slot], frames.kept[frames.newest])) {
        ++frames.repeatedPalettes;
    }
    frames.newest = slot;
    frames.count = std::min(frames.count + 1, kKeptFrames);
}

const FrameImage* KeptFrame(const RecentFrames& frames, int64_t number) {
    if (frames.count == 0) return nullptr;
    int slot = frames.newest;
    for (int older = 1; older < frames.count && frames.kept[slot].number > number; ++older) {
        slot = (slot + kKeptFrames - 1) % kKeptFrames;
    }
    return &frames.kept[slot];
}
