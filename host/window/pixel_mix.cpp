// As the fill (pixel_fill.cpp): blocks of 16 pixels, the last overlapping the one before,
// and a short run in two overlapping blocks of 8 or 4 (the inputs are other rows, so a
// pixel mixed twice comes out the same); the compiler's generic vectors, so each
// processor gets the widest from one of the clones below (an ELF loader picks it),
// elsewhere the baseline's.
#include "host/window/pixel_mix.h"

namespace {

// 16, 8 and 4 pixels, at any pixel's place, as pixel_fill.cpp's.
using Block16 = uint32_t __attribute__((vector_size(64), aligned(4), may_alias));
using Block8 = uint32_t __attribute__((vector_size(32), aligned(4), may_alias));
using Block4 = uint32_t __attribute__((vector_size(16), aligned(4), may_alias));

template <typename Block>
inline __attribute__((always_inline)) void MixBlock(const uint32_t* a, const uint32_t* b, uint32_t* out,
                                                    uint32_t weight) {
    MixBytes(*reinterpret_cast<const Block*>(a), *reinterpret_cast<const Block*>(b), weight,
             *reinterpret_cast<Block*>(out));
}

// The first and the last `Block` of a run no longer than two of them.
template <typename Block>
inline __attribute__((always_inline)) void MixEnds(const uint32_t* a, const uint32_t* b, uint32_t* out, size_t count,
                                                   uint32_t weight) {
    constexpr size_t kSize = sizeof(Block) / sizeof(uint32_t);
    MixBlock<Block>(a, b, out, weight);
    MixBlock<Block>(a + count - kSize, b + count - kSize, out + count - kSize, weight);
}

}   // namespace

#if defined(__x86_64__) && defined(__ELF__)
__attribute__((target_clones("avx512f", "avx2", "default")))
#endif
void MixPixels(const uint32_t* a, const uint32_t* b, uint32_t* out, size_t count, uint32_t weight) {
    constexpr size_t kWide = sizeof(Block16) / sizeof(uint32_t), kHalf = kWide / 2, kQuarter = kWide / 4;
    if (count >= kWide) {
        for (size_t i = 0; i + kWide < count; i += kWide) MixBlock<Block16>(a + i, b + i, out + i, weight);
        MixBlock<Block16>(a + count - kWide, b + count - kWide, out + count - kWide, weight);
    } else if (count >= kHalf) {
        MixEnds<Block8>(a, b, out, count, weight);
    } else if (count >= kQuarter) {
        MixEnds<Block4>(a, b, out, count, weight);
    } else {
        for (size_t i = 0; i < count; ++i) out[i] = MixPixel(a[i], b[i], weight);
    }
}
