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
#include "music/testing.h"
#include "pc/interrupt_flag.h"

namespace intro_runs {

// The whole intro, with the player's counts starting from this run.
inline int FreshIntro(int argc, const char* const* argv) {
    PlayerReset();
    return IntroMain(argc, argv);
}

// The interrupt flag at the start of each shown frame, i.e. during the wait that ran
// into it: (frame, enabled), in frame order. A run's image sink fills it.
inline std::vector<std::pair<int64_t, bool>> Interrupts;

// The sink's context: where it keeps every image too, or null.
inline void SampleInterrupts(const FrameImage& image, void* images) {
    Interrupts.push_back({image.number, InterruptsEnabled()});
    if (images != nullptr) static_cast<std::vector<FrameImage>*>(images)->push_back(image);
}

// Makes `run` sample into Interrupts, emptied first, and keep every frame's image in
// `images` when given.
inline void SampleInterruptsOf(HeadlessRun& run, std::vector<FrameImage>* images = nullptr) {
    Interrupts.clear();
    run.sinks.image = SampleInterrupts;
    run.sinks.context = images;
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
