// What tests reach inside the fades.
#pragma once
#include <cstdint>
#include "screen/palette.h"

// `to` := `from` with every byte lowered by `amount`, not below 0.
void DimPalette(const Palette& from, Palette& to, uint8_t amount);
