// The video module: the only code that talks to the display adapter.
// Called by the show: VideoInit once, SetVideoMode(13h), then UploadPalette per frame.
#pragma once
#include <cstdint>
#include "screen/palette.h"

// 0 ready (also when it was ready before), 1 the heap cannot supply a buffer,
// -1 no supported adapter.
int16_t VideoInit();
void SetVideoMode(uint8_t mode);
// Loads DAC registers 0..254 from the palette in one BIOS call; 255 is never sent.
void UploadPalette(const Palette& palette);
