// The colour table as the VGA takes it: 256 entries of red, green, blue, each 0..63.
#pragma once
#include <array>
#include <cstdint>

constexpr int kPaletteEntries = 256;
constexpr int kPaletteBytes = kPaletteEntries * 3;
using Palette = std::array<uint8_t, kPaletteBytes>;
