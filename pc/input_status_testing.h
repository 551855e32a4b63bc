// What the tests of the PC in real time read of the input status register.
#pragma once
#include <cstdint>

// The frame whose retrace the last read that saw the bit set reported (-1 for none yet).
int64_t InputStatusReportedRetrace();
