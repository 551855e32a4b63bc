// What tests, the benchmarks and the fuzzer see of the music beyond the intro's four
// operations: which device sounds, how the operations were called, a reset, and the
// mixer's rounding to a device's output levels.
#pragma once
#include <array>
#include <cstdint>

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

// The output value nearest to `sample` among `levels` evenly spaced ones, 0 among them.
int16_t QuantiseSample(int32_t sample, int levels);

// The mixer's last step, as MixerStart sets it and MixerRender takes it: each of the
// library's samples scaled by `masterLevel` in 256ths (rounded toward zero), then
// quantised to `levels` output values (QuantiseSample).
void SetOutputScale(uint8_t masterLevel, int levels);
void ScaleOutput(int16_t* samples, int count);
