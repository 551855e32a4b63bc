// Inside the PC: the clock drives the output line in virtual time.
#pragma once
#include <cstdint>

// Makes the samples of the time up to `dots` (virtual time only; called by the clock
// as it moves). Silence while the interrupt flag is clear.
void SoundLineAdvance(int64_t dots);
