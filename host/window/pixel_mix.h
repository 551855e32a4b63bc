// Window pixels mixed, each of the four bytes by the scaler's weights: one pixel, and
// runs in the widest vectors the processor has (a mixed row of the window made from
// the rows drawn above and below it).
#pragma once
#include <cstddef>
#include <cstdint>

// Each byte of a and b mixed, b's share being weight/256; for a pixel or a vector of them.
template <typename Pixels>
inline void MixBytes(const Pixels& a, const Pixels& b, uint32_t weight, Pixels& out) {
    const uint32_t keep = 256 - weight;
    const Pixels redBlue = ((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight) >> 8 & 0xFF00FFu;
    const Pixels alphaGreen = (((a >> 8) & 0xFF00FFu) * keep + ((b >> 8) & 0xFF00FFu) * weight) & 0xFF00FF00u;
    out = redBlue | alphaGreen;
}

inline uint32_t MixPixel(uint32_t a, uint32_t b, uint32_t weight) {
    uint32_t out;
    MixBytes(a, b, weight, out);
    return out;
}

// out[i] = a[i] mixed with b[i]; out is neither.
void MixPixels(const uint32_t* a, const uint32_t* b, uint32_t* out, size_t count, uint32_t weight);
