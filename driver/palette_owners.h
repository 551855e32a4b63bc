// Which part of the show each of the DAC's entries colours: the floor, the sky or
// the text, as the pictures and the backdrop's animation lay them out. For tools that
// show how the show is made (the page's inspector); the show itself never asks.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include "pc/dac.h"

enum class PaletteOwner : uint8_t { None, Floor, Sky, Text };
constexpr int kPaletteOwners = 4;
// The show's own names for them, indexed by PaletteOwner.
constexpr std::string_view kPaletteOwnerNames[kPaletteOwners] = {"", "floor", "sky", "text"};

// Per entry, its owner: the floor's and the sky's entries are the ones the backdrop's
// animation moves; the text's are the colours the glyph sheet draws with.
std::array<PaletteOwner, kDacEntries> PaletteOwners();
