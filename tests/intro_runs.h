// Whole runs of the intro on the headless host, as the driver's tests make them: the
// program with the player's counts starting from the run, and the interrupt flag as it
// stood at the start of each shown frame.
#pragma once
#include <gtest/gtest.h>
#include <cstdint>
#include <utility>
#include <vector>
#include "driver/intro.h"
#include "host/headless/run.h"
#include "music/player_testing.h"
#include "pc/interrupt_flag.h"

namespace intro_runs {

// The whole intro, with the player's counts starting from this run.
inline int FreshIntro(int argc, const char* const* argv) {
    PlayerReset();
    return IntroMain(argc, argv);
}

// The interrupt flag at the start of each shown frame, i.e. during the wait that ran
// into it: (frame, enabled), in frame order. A run's frame sink fills it.
inline std::vector<std::pair<int64_t, bool>> Interrupts;

inline void SampleInterrupts(const FrameImage& image, void*) {
    Interrupts.push_back({image.number, InterruptsEnabled()});
}

// Makes `run` sample into Interrupts, emptied first.
inline void SampleInterruptsOf(HeadlessRun& run) {
    Interrupts.clear();
    run.frameSink = SampleInterrupts;
}

// Sampled at the start of `frame`; a failure when that frame was not shown.
inline bool InterruptsAt(int64_t frame) {
    for (const auto& [number, enabled] : Interrupts) {
        if (number == frame) return enabled;
    }
    ADD_FAILURE() << "frame " << frame << " not shown";
    return false;
}

}   // namespace intro_runs
