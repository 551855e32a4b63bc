// Runs of window pixels set to one colour, in the widest stores the processor has: the
// store floor of the window's drawing (window_drawing_bench.cpp) writes with it.
#pragma once
#include <cstddef>
#include <cstdint>

void FillPixels(uint32_t* at, size_t count, uint32_t colour);
