// Fades on the 6-bit components, clamped at 0.
#include "effects/fades.h"
#include "effects/testing.h"

#include <cstddef>

#include "effects/backdrop_motion.h"
#include "effects/retrace.h"
#include "effects/show_palettes.h"
#include "screen/video.h"

void DimPalette(const Palette& from, Palette& to, uint8_t amount) {
    for (std::size_t i = 0; i < from.size(); ++i) {
        // The comparison comes before the subtraction because narrowing a negative result to a
        // byte would wrap: 5 less 10 would give 251.
        to[i] = from[i] >= amount ? uint8_t(from[i] - amount) : uint8_t(0);
    }
}

void FadeIn() {
    for (int k = kFadeInFrames - 1; k >= 0; --k) {
        BackdropStep();
        // Dims afresh from the full colours, which the next BackdropStep still needs.
        DimPalette(WorkPalette, BlackPalette, uint8_t(kFadeStep * k));
        WaitRetrace();
        UploadPalette(BlackPalette);
    }
}

void FadeOut() {
    for (int frame = 0; frame < kFadeOutFrames; ++frame) {
        BackdropStep();
        // Dimming in place accumulates, so 63 goes 53, 43, 33, 23.
        DimPalette(WorkPalette, WorkPalette, kFadeStep);
        WaitRetrace();
        UploadPalette(WorkPalette);
    }
}
