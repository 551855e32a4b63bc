/*
 * Reads the terminal driver's window size; a failed query, as on a pipe, gives 0.
 */
#include <sys/ioctl.h>
#include <unistd.h>
#include "host/capture/terminal_width.h"

size_t ErrorTerminalColumns() {
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}
