// In blocks of 16 pixels as the compiler's generic vectors, the last overlapping the one
// before (the inputs are other rows, so a pixel mixed twice comes out the same); each
// processor gets the widest of them from one of the clones below (an ELF loader picks
// it), elsewhere the baseline's.
#include "host/window/pixel_mix.h"

#include <cstring>

namespace {

constexpr size_t kBlock = 16;
using Block = uint32_t __attribute__((vector_size(kBlock * sizeof(uint32_t))));

inline __attribute__((always_inline)) void MixBlock(const uint32_t* a, const uint32_t* b, uint32_t* out,
                                                    uint32_t weight) {
    Block x, y, mixed;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    MixBytes(x, y, weight, mixed);
    std::memcpy(out, &mixed, sizeof mixed);
}

}   // namespace

#if defined(__x86_64__) && defined(__ELF__)
__attribute__((target_clones("avx512f", "avx2", "default")))
#endif
void MixPixels(const uint32_t* a, const uint32_t* b, uint32_t* out, size_t count, uint32_t weight) {
    if (count < kBlock) {
        for (size_t i = 0; i < count; ++i) out[i] = MixPixel(a[i], b[i], weight);
        return;
    }
    for (size_t i = 0; i + kBlock < count; i += kBlock) MixBlock(a + i, b + i, out + i, weight);
    const size_t last = count - kBlock;
    MixBlock(a + last, b + last, out + last, weight);
}
