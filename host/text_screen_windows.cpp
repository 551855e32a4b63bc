// A console shows the text in its own code page, which is seldom UTF-8: the lines go
// to it as UTF-16, which it shows whatever its page. Redirected, they stay UTF-8.
#include "host/text_screen.h"

#include <windows.h>
#include <cstdio>

namespace {

bool WideToConsole(HANDLE console, const std::string& utf8) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), length);
    DWORD written = 0;
    return WriteConsoleW(console, wide.data(), DWORD(wide.size()), &written, nullptr) != 0;
}

}   // namespace

void PrintTextScreen(const std::vector<std::string>& lines, std::FILE* to) {
    const std::string text = TextScreenToPrint(lines);
    if (text.empty()) return;
    std::fflush(to);
    HANDLE output = GetStdHandle(to == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    const bool console = GetConsoleMode(output, &mode) != 0;
    if (!console || !WideToConsole(output, text)) std::fputs(text.c_str(), to);
    std::fflush(to);
}
