/*
 * Appends each frame's widened DAC bytes to one RGB buffer and raises the height to match, so the
 * PNG is encoded once, at the finish, when the number of rows is known.
 */
#include "host/capture/palette_strip.h"

#include "host/png_file.h"

void StartPaletteStrip(PaletteStrip& strip, const Output* output) { strip.output = output; }

void AddPaletteRow(PaletteStrip& strip, const uint8_t* dac) {
    if (strip.output == nullptr) return;
    for (int i = 0; i < kDacBytes; ++i) strip.image.rgb.push_back(WidenDacComponent(dac[i]));
    ++strip.image.height;
}

bool FinishPaletteStrip(const PaletteStrip& strip, std::string& error) {
    if (strip.output == nullptr) return true;
    std::string why;
    if (WritePngTo(strip.output->descriptor, strip.image, why)) return true;
    error = CannotWrite(strip.output->given, why);
    return false;
}
