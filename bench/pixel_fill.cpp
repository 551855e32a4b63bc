// A run is written in blocks of 16 pixels, the last one overlapping the one before it,
// and a short run in two overlapping stores of 8 or 4: no pixel at a time but the
// last three. The blocks are the compiler's generic vectors, so each processor gets
// the widest stores it has from one of the clones below (an ELF loader picks it);
// elsewhere they are the baseline's.
#include "bench/pixel_fill.h"

#include <cstring>

namespace {

// 16, 8 and 4 pixels.
using Block16 = uint32_t __attribute__((vector_size(64)));
using Block8 = uint32_t __attribute__((vector_size(32)));
using Block4 = uint32_t __attribute__((vector_size(16)));

template <typename Vector>
void Put(uint32_t* at, const Vector& block) {
    std::memcpy(at, &block, sizeof block);
}

}   // namespace

#if defined(__x86_64__) && defined(__ELF__)
__attribute__((target_clones("avx512f", "avx2", "default")))
#endif
void FillPixels(uint32_t* at, size_t count, uint32_t colour) {
    constexpr size_t kWide = sizeof(Block16) / sizeof colour, kHalf = kWide / 2, kQuarter = kWide / 4;
    if (count >= kWide) {
        const Block16 block = Block16{} + colour;
        for (size_t i = 0; i + kWide < count; i += kWide) Put(at + i, block);
        Put(at + count - kWide, block);
    } else if (count >= kHalf) {
        const Block8 block = Block8{} + colour;
        Put(at, block);
        Put(at + count - kHalf, block);
    } else if (count >= kQuarter) {
        const Block4 block = Block4{} + colour;
        Put(at, block);
        Put(at + count - kQuarter, block);
    } else {
        for (size_t i = 0; i < count; ++i) at[i] = colour;
    }
}
