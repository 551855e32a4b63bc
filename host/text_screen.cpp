#include "host/text_screen.h"

#include <cstdio>
#include "host/cp437.h"
#include "pc/bios_video.h"

void PrintTextScreen(const std::vector<std::string>& lines, std::FILE* to) {
    if (VideoModeShown() == kModeGraphics256) return;
    for (const std::string& line : lines) std::fprintf(to, "%s\n", Cp437ToUtf8(line).c_str());
    std::fflush(to);
}
