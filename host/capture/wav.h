// The sound line as a WAV file, 16-bit PCM, mono, written as its samples come: the
// header first, then the samples. The header is written again with the true sizes at
// the end when the output allows it; one that cannot be rewound (a pipe, a FIFO) keeps
// the sizes a stream of unknown length is given, which readers take as "to the end".
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "host/capture/stream.h"

constexpr size_t kWavHeaderBytes = 44;
constexpr uint32_t kSilentWavRate = 20000;   // the header of a WAV without samples

struct WavStream {
    OutputStream stream;
    uint32_t rate = 0;      // the line's, from the first samples on
    uint64_t samples = 0;   // written so far
    bool headerWritten = false;
};

// Samples at the rate the line has now; the header goes first, at the first of them.
bool WavAddSamples(WavStream& wav, uint32_t rate, const int16_t* samples, size_t count, std::string& error);
bool WavAddSilence(WavStream& wav, uint32_t rate, uint64_t count, std::string& error);
// Brings the samples to `total` (silence added, or the end cut off; a stream that cannot
// be rewound is only added to), and writes the header's sizes. A WAV that never had a
// sample gets the header of none at `silentRate`.
bool WavFinish(WavStream& wav, uint64_t total, uint32_t silentRate, std::string& error);

// The WAV a capture writes: StartWav before the run, AddWavSound as the run makes the
// samples, FinishWav after it (at the samples written; a WAV that never had one gets
// the header of none at kSilentWavRate). Each does nothing for a capture that writes no
// WAV (a null output). False with `error` set.
void StartWav(WavStream& wav, const Output* output);
bool AddWavSound(WavStream& wav, uint32_t rate, const int16_t* samples, size_t count, std::string& error);
bool FinishWav(WavStream& wav, std::string& error);
