// The sound device's output line. The player opens it at its rate with a renderer
// that stands for its timer interrupt; the host takes the samples.
// While the interrupt flag is clear the line is silent and the renderer is not called.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Fills `out` with `count` mono samples, advancing the player. Runs on the host's
// audio thread (real time) or on the PC's thread inside waits (virtual time).
using SoundRenderer = void (*)(int16_t* out, int count);

// Player side.
void SoundStart(uint32_t rate, SoundRenderer render);
void SoundStop();   // after it returns the renderer is never called again

// Host side.
uint32_t SoundRate();                      // 0 while the line is closed
void SoundPull(int16_t* out, int count);   // real-time hosts, any thread
// Virtual time: samples made for the time that has passed since the line opened,
// moved into `out` (appended). The line makes them as the clock moves.
void SoundTake(std::vector<int16_t>& out);
// Virtual time: when the line was last opened, in dots (kretox-capture puts the
// sound on the show's time line with it).
int64_t SoundOpenedAt();

// The samples a line at `rate` makes in `dots` of the CRT's clock, whole ones: the line
// makes that many from its opening on, and a recorder that puts the sound on the show's
// time line counts by the same rule, so that the two stay in step.
int64_t SoundSamplesIn(int64_t dots, uint32_t rate);

// Inside the PC, virtual time only: the clock calls this as its time moves, and the line
// makes the samples of the time up to `dots` (silence while the interrupt flag is
// clear), so that the sound of the time before a frame is made before the frame shows
// and a host records both in step. The line reads the clock back for the time it opened.
void SoundLineAdvance(int64_t dots);
