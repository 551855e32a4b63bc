// How wide the terminal is that standard error shows, asked of the system.
#pragma once
#include <cstddef>

// Columns of the terminal on standard error; 0 when it tells none.
size_t ErrorTerminalColumns();
