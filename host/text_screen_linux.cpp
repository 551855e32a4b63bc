// A terminal takes the text as UTF-8 bytes.
#include <cstdio>
#include "host/text_screen.h"

void PrintTextScreen(const std::vector<std::string>& lines, std::FILE* to) {
    std::fputs(TextScreenToPrint(lines).c_str(), to);
    std::fflush(to);
}
