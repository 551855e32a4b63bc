#include "host/capture/palette_strip.h"

void AddPaletteRow(PaletteStrip& strip, const uint8_t* dac) {
    for (int i = 0; i < kDacBytes; ++i) strip.image.rgb.push_back(WidenDacComponent(dac[i]));
    ++strip.image.height;
}
