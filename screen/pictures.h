// The two pictures held in the program and the backdrop's palette: 320x200 bytes of
// palette indices each, row-major, with the frame buffer's byte offsets. The build makes
// them from assets/backdrop.png and assets/fontsheet.png (tools/build/embed_pictures.cpp).
#pragma once
#include <cstdint>
#include "screen/palette.h"

constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 200;
constexpr int kPictureBytes = kPictureWidth * kPictureHeight;

extern const uint8_t FontSheet[kPictureBytes];
extern const uint8_t Backdrop[kPictureBytes];
extern const Palette BackdropPalette;
