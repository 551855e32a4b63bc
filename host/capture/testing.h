// What tests reach inside kretox-capture's parts.
#pragma once
#include <cstdint>
#include "host/render.h"

// The command line: the frame the ending key arrives at for --seconds S, S in
// 0..kLatestSeconds.
int64_t FrameOfSeconds(double seconds);

// The pictures: half the width and height, each pixel the mean of four.
RgbImage HalveImage(const RgbImage& source);
