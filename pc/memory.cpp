// The real-mode address space: one flat 1 MiB array, wrapping at its end as the
// 8086's 20 address lines do.
#include "pc/memory.h"

#include <cstring>
#include "pc/power_on.h"

// Every byte the PC can address: RAM, video memory and the BIOS data area alike.
static uint8_t gMemory[kMemoryBytes];
// Video memory's write mark. Never reset: a host may hold a frame from before a power-on.
static uint64_t gVideoWrites = 0;
constexpr uint32_t kVideoMemoryStart = Linear(kVgaSegment, 0);
constexpr uint32_t kVideoMemoryEnd = 0xC0000;

void MemoryPowerOn() {
    std::memset(gMemory, 0, sizeof gMemory);
    ++gVideoWrites;
}

uint8_t* MemoryAt(uint16_t segment, uint16_t offset) {
    ++gVideoWrites;
    return &gMemory[Linear(segment, offset)];
}

const uint8_t* MemoryView(uint16_t segment, uint16_t offset) { return &gMemory[Linear(segment, offset)]; }

uint64_t VideoMemoryWrites() { return gVideoWrites; }

uint8_t PeekByte(uint16_t segment, uint16_t offset) { return gMemory[Linear(segment, offset)]; }

void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
    const uint32_t at = Linear(segment, offset);
    if (at >= kVideoMemoryStart && at < kVideoMemoryEnd) ++gVideoWrites;
    gMemory[at] = value;
}

// Words are little-endian; the high byte of a word at offset FFFFh lies at offset 0.
uint16_t PeekWord(uint16_t segment, uint16_t offset) {
    return uint16_t(PeekByte(segment, offset) | (PeekByte(segment, uint16_t(offset + 1)) << 8));
}

void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
    PokeByte(segment, offset, uint8_t(value));
    PokeByte(segment, uint16_t(offset + 1), uint8_t(value >> 8));
}
