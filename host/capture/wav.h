// The sound line as a WAV file: 16-bit PCM, mono.
#pragma once
#include <cstdint>
#include <vector>

std::vector<uint8_t> WavBytes(const std::vector<int16_t>& samples, uint32_t rate);

// The line's samples placed on the show's time line for a video: silence from frame 0
// until the line opened (`openedAt`, in dots), then the samples, then silence or a cut
// at `endsAt` dots, the end of the last frame shown.
std::vector<int16_t> SoundOnTimeLine(const std::vector<int16_t>& samples, uint32_t rate, int64_t openedAt,
                                     int64_t endsAt);
