// The show as tools that show how it is made see it (the page's inspector): which part
// of the show each of the DAC's entries colours, and where the show's own counters
// stand. The show itself never asks.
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

// The show's counters now: the text page on screen (0..9) and the sway's phase (0 before
// the first animation step, then 1..372).
struct ShowCounters {
    int page = 0;
    double swayPhase = 0.0;
};
ShowCounters ShowCountersNow();
