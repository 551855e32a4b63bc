// One palette entry at a time, as the effects' tests read and set them.
#pragma once
#include <array>
#include <cstdint>
#include "screen/palette.h"

using Rgb = std::array<uint8_t, 3>;

// Entry `entry` of 3-byte entries starting at `rgb`.
inline Rgb EntryOf(const uint8_t* rgb, int entry) { return {rgb[3 * entry], rgb[3 * entry + 1], rgb[3 * entry + 2]}; }
inline Rgb EntryOf(const Palette& palette, int entry) { return EntryOf(palette.data(), entry); }

inline void SetEntry(Palette& palette, int entry, Rgb rgb) {
    for (int i = 0; i < 3; ++i) palette[3 * entry + i] = rgb[i];
}
