/*
 * Prints each text line as UTF-8 with a line break, then flushes; mode 13h prints nothing.
 */
#include "host/text_screen.h"

#include <cstdio>
#include "host/cp437.h"
#include "pc/bios_video.h"

void PrintTextScreen(const std::vector<std::string>& lines) {
    if (VideoModeShown() == kModeGraphics256) return;
    for (const std::string& line : lines) std::printf("%s\n", Cp437ToUtf8(line).c_str());
    std::fflush(stdout);
}
