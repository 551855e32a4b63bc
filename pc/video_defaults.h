// The colour table a VGA BIOS loads on a mode set.
#pragma once
#include <cstdint>

// Fills 768 bytes: 16 EGA colours, 16 greys, nine 24-hue ramps, 8 black.
void DefaultDacTable(uint8_t* rgb);
// EGA colour 0..15 as 3 components of 6 bits: also the colours of text mode.
void EgaColour(int index, uint8_t* rgb);
