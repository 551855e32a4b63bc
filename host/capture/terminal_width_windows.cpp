/*
 * Measures the console's visible window, not its whole buffer.
 */
#include <windows.h>
#include "host/capture/terminal_width.h"

size_t ErrorTerminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO console{};
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &console) == 0) return 0;
    // Both edges are inclusive: 0 to 79 makes 80.
    const int columns = console.srWindow.Right - console.srWindow.Left + 1;
    return columns > 0 ? size_t(columns) : 0;
}
