// Runs of window pixels set to one colour, in the widest stores the processor has: the
// window's drawing of mode 13h writes with it, and so does its store floor
// (bench/window_drawing_bench.cpp).
#pragma once
#include <cstddef>
#include <cstdint>

void FillPixels(uint32_t* at, size_t count, uint32_t colour);
// The same run on each of `rows` rows, `pitch` pixels apart: a source row's repeats.
void FillRows(uint32_t* at, size_t pitch, int rows, size_t count, uint32_t colour);
