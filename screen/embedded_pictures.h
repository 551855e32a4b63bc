// The two pictures held in the program and the backdrop's palette: the frame buffer's
// size and byte offsets (pc/memory.h), palette indices. The build makes
// them from assets/backdrop.png and assets/fontsheet.png (tools/build/embed_pictures.cpp).
#pragma once
#include <cstdint>
#include "pc/memory.h"
#include "screen/palette.h"

extern const uint8_t FontSheet[kFrameBufferBytes];
extern const uint8_t Backdrop[kFrameBufferBytes];
extern const Palette BackdropPalette;
