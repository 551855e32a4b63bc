/*
 * Converts the lines for printing; the video mode at the call decides whether any text results.
 */
#include "host/text_screen.h"

#include "host/cp437.h"
#include "pc/bios_video.h"

std::string TextScreenToPrint(const std::vector<std::string>& lines) {
    std::string text;
    if (VideoModeShown() == kModeGraphics256) return text;
    for (const std::string& line : lines) text += Cp437ToUtf8(line) + "\n";
    return text;
}
