// What tests reach inside the mixer.
#pragma once
#include <cstdint>

// The output value nearest to `sample` among `levels` evenly spaced ones, 0 among them.
int16_t QuantiseSample(int32_t sample, int levels);
