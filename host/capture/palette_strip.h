// The DAC as a strip (--palette): one row of its 256 colours per displayed frame, top to
// bottom, so that what each frame loaded shows as a change of colour down the strip.
// StartPaletteStrip before the run, AddPaletteRow for every frame shown,
// FinishPaletteStrip after it; nothing is done without an output.
#pragma once
#include <cstdint>
#include <string>
#include "host/capture/files.h"
#include "host/render.h"
#include "pc/dac.h"

struct PaletteStrip {
    const Output* output = nullptr;
    RgbImage image{kDacEntries, 0, {}};   // a row per frame so far
};

void StartPaletteStrip(PaletteStrip& strip, const Output* output);
// A row for a displayed frame: its DAC's 768 bytes, widened as the screen shows them.
void AddPaletteRow(PaletteStrip& strip, const uint8_t* dac);
// The strip written as a PNG; false with `error` set.
bool FinishPaletteStrip(const PaletteStrip& strip, std::string& error);
