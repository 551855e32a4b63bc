// The colour table a VGA BIOS loads on a mode set.
#pragma once
#include <cstdint>

// Fills 768 bytes: 16 EGA colours, 16 greys, nine 24-hue ramps, 8 black.
void DefaultDacTable(uint8_t* rgb);
