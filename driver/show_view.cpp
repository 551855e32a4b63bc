/*
 * Works out each DAC entry's owner from the font sheet's pixels and the backdrop's animated
 * ranges, and copies the show's page and sway counters on request.
 */
#include "driver/show_view.h"

#include "effects/backdrop_motion.h"
#include "effects/text_pages.h"
#include "screen/embedded_pictures.h"

namespace {

constexpr uint8_t kGlyphBackground = 0;   // the sheet's empty pixels: no glyph's colour

}   // namespace

std::array<PaletteOwner, kDacEntries> PaletteOwners() {
    std::array<PaletteOwner, kDacEntries> owners{};
    for (const uint8_t index : FontSheet) {
        if (index != kGlyphBackground) owners[index] = PaletteOwner::Text;
    }
    // Later passes overwrite earlier ones: an entry the sheet also uses ends as Floor or Sky, not
    // Text.
    for (int entry = kFloorFirstEntry; entry < kFloorFirstEntry + kFloorEntries; ++entry) {
        owners[size_t(entry)] = PaletteOwner::Floor;
    }
    for (int entry = kSkyFirstEntry; entry <= kSkyLastEntry; ++entry) owners[size_t(entry)] = PaletteOwner::Sky;
    return owners;
}

ShowCounters ShowCountersNow() { return ShowCounters{int(CurrentPage), SwayAngle}; }
