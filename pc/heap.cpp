// The DOS heap: blocks from the host's allocator, counted against the configured limit.
#include "pc/heap.h"

#include <cstdlib>
#include <unordered_map>
#include "pc/power_on.h"
#include "pc/testing.h"

// Blocks held by the program, with the bytes each was taken for. Never destroyed: the
// PC's memory outlives the program, so blocks still held at exit stay reachable.
static std::unordered_map<void*, uint32_t>& gBlocks = *new std::unordered_map<void*, uint32_t>;
// Sum of the bytes of gBlocks.
static uint32_t gTaken = 0;
// What the heap can hand out in all, as fitted at power-on.
static uint32_t gLimit = 0;

void HeapPowerOn(uint32_t limitBytes) {
    gLimit = limitBytes;
    for (auto& [block, bytes] : gBlocks) std::free(block);
    gBlocks.clear();
    gTaken = 0;
}

void* HeapTake(uint32_t bytes) {
    if (bytes > gLimit - gTaken) return nullptr;
    // Zeroed, so a run never depends on what an earlier one left behind.
    void* block = std::calloc(bytes == 0 ? 1 : bytes, 1);
    if (block == nullptr) return nullptr;
    gBlocks.emplace(block, bytes);
    gTaken += bytes;
    return block;
}

// A pointer the heap did not hand out (or one from before power-on) is left alone.
void HeapGive(void* block) {
    auto found = gBlocks.find(block);
    if (found == gBlocks.end()) return;
    gTaken -= found->second;
    std::free(block);
    gBlocks.erase(found);
}

uint32_t HeapTaken() { return gTaken; }

uint32_t HeapFree() { return gLimit - gTaken; }
