// What tests, the benchmarks and the fuzzer see of the player beyond the intro's four
// operations: which device sounds, how the operations were called, and a reset.
#pragma once
#include <array>
#include <cstdint>
#include "music/player.h"

// The device that sounds while playing (after replacement), NoSound otherwise.
uint16_t PlayingDevice();

// How often each operation was called since PlayerReset, and the levels the last
// SetChannelVolumes was given; for tests of the callers.
struct PlayerCalls {
    int detect = 0, setVolumes = 0, start = 0, stop = 0;
    std::array<uint8_t, 4> levels{};
};
const PlayerCalls& PlayerCallCounts();

// After MachineReset, so that each run starts as the program's first: forgets the
// counts, the levels and the devices found. A module left playing is dropped: after a
// power-on only forgotten (the reset closed the line and emptied the heap), else
// stopped without touching the interrupt flag. The player also notices a power-on by
// itself, at its next call.
void PlayerReset();
