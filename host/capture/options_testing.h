// What tests reach inside kretox-capture's command line.
#pragma once
#include <cstdint>

// The frame the ending key arrives at for --seconds S, S in 0..kLatestSeconds.
int64_t FrameOfSeconds(double seconds);
