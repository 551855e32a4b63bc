// What tests reach inside the text pages.
#pragma once
#include <cstdint>

// The change TickPages makes: replaces the lines of `from` by those of `to`, line by
// line, each erasure and each drawing preceded by a BackdropStep uploaded at once,
// without waiting for the retrace.
void ChangePage(uint16_t from, uint16_t to);
