// A run is written in blocks of 16 pixels, the last one overlapping the one before it,
// and a short run in two overlapping stores of 8 or 4: no pixel at a time but the
// last three. The blocks are the compiler's generic vectors, so each processor gets
// the widest stores it has from one of the clones below (an ELF loader picks it);
// elsewhere they are the baseline's.
#include "host/window/pixel_fill.h"

namespace {

// 16, 8 and 4 pixels, at any pixel's place: stored straight from a register, never
// through memory of their own (whose alignment a sanitizer's stack may not keep).
using Block16 = uint32_t __attribute__((vector_size(64), aligned(4), may_alias));
using Block8 = uint32_t __attribute__((vector_size(32), aligned(4), may_alias));
using Block4 = uint32_t __attribute__((vector_size(16), aligned(4), may_alias));

template <typename Vector>
inline __attribute__((always_inline)) void Put(uint32_t* at, const Vector& block) {
    *reinterpret_cast<Vector*>(at) = block;
}

// The same run on `rows` rows `pitch` apart; inlined into each clone, so made of its stores.
inline __attribute__((always_inline)) void FillRun(uint32_t* at, size_t pitch, int rows, size_t count,
                                                   uint32_t colour) {
    constexpr size_t kWide = sizeof(Block16) / sizeof colour, kHalf = kWide / 2, kQuarter = kWide / 4;
    if (count >= kWide) {
        const Block16 block = Block16{} + colour;
        for (int row = 0; row < rows; ++row, at += pitch) {
            for (size_t i = 0; i + kWide < count; i += kWide) Put(at + i, block);
            Put(at + count - kWide, block);
        }
    } else if (count >= kHalf) {
        const Block8 block = Block8{} + colour;
        for (int row = 0; row < rows; ++row, at += pitch) {
            Put(at, block);
            Put(at + count - kHalf, block);
        }
    } else if (count >= kQuarter) {
        const Block4 block = Block4{} + colour;
        for (int row = 0; row < rows; ++row, at += pitch) {
            Put(at, block);
            Put(at + count - kQuarter, block);
        }
    } else {
        for (int row = 0; row < rows; ++row, at += pitch) {
            for (size_t i = 0; i < count; ++i) at[i] = colour;
        }
    }
}

}   // namespace

#if defined(__x86_64__) && defined(__ELF__)
#define KX_WIDEST_STORES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define KX_WIDEST_STORES
#endif

KX_WIDEST_STORES void FillPixels(uint32_t* at, size_t count, uint32_t colour) { FillRun(at, 0, 1, count, colour); }

KX_WIDEST_STORES void FillRows(uint32_t* at, size_t pitch, int rows, size_t count, uint32_t colour) {
    FillRun(at, pitch, rows, count, colour);
}
