// The DAC as a strip (--palette): one row of its 256 colours per displayed frame, top to
// bottom, so that what each frame loaded shows as a change of colour down the strip.
#pragma once
#include <cstdint>
#include "host/render.h"
#include "pc/dac.h"

struct PaletteStrip {
    RgbImage image{kDacEntries, 0, {}};   // a row per frame so far
};

// A row for a displayed frame: its DAC's 768 bytes, widened as the screen shows them.
void AddPaletteRow(PaletteStrip& strip, const uint8_t* dac);
