// A headless run: a program on the stand-in PC in virtual time, with keys from a
// script, and the record of what the PC showed and played. The headless room's one
// way in: kretox-capture, the tests and the benchmarks are built on it, and link the
// room (run.cpp, which defines the PC's host hooks with it).
//
// RunHeadless resets the PC (always in virtual time, whatever machine.realTime says),
// schedules the keys, runs the program with argv[0] = "kretox-intro" and the given
// arguments, and records every frame shown from power-on (frame 0) on. When the program
// returns, the next frame start is shown too, so the record ends with what the program
// left on the screen. A halt by the PC (the key script ran out) or by the frame limit
// ends the run with exit code kExitRunFailed and `error` saying why. Runs are repeatable:
// the same run gives the same record. One run at a time, on one thread.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "host/frame_image.h"
#include "host/program.h"
#include "pc/bios_keyboard.h"
#include "pc/machine.h"

struct ScriptedKey {
    int64_t frame;   // arrives at the start of this frame; ties keep script order
    Key key;
};

struct DacLoad {
    int64_t frame;
    int first, count;
    std::vector<uint8_t> rgb;   // 3 * count bytes
};

struct FrameRecord {
    int64_t number;
    uint8_t mode;   // 13h or 03h (07h)
    uint32_t crc;   // zlib crc32 of the 64000-byte frame buffer or the 4000-byte text screen
};

// Where what a run makes goes as it is made, instead of into its record, so that a run
// of any length holds no more than a short one (kretox-capture streams all of it). A
// sink left null leaves its part in the record; the frames' images go there only with
// HeadlessRun::keepImages. Each is called with `context`, in the order the events
// happen: a frame, its image, then the loads made while it is shown.
struct RunSinks {
    void (*frame)(const FrameRecord& frame, void* context) = nullptr;
    void (*image)(const FrameImage& image, void* context) = nullptr;
    void (*load)(const DacLoad& load, void* context) = nullptr;
    void (*sound)(const int16_t* samples, size_t count, void* context) = nullptr;   // count > 0
    void* context = nullptr;
};

struct HeadlessRun {
    MachineSettings machine;
    std::vector<ScriptedKey> keys;
    std::vector<std::string> args;   // argv[1..]
    // The run is halted with an error once this frame is reached (a show that no key ends).
    int64_t frameLimit = kFramesInASecond * 60 * 10;
    // Every frame's image in the record, when no sink takes them.
    bool keepImages = false;
    RunSinks sinks;
};

struct RunRecord {
    int exitCode = 0;
    std::string error;            // set when the run was halted: why
    std::vector<DacLoad> loads;   // each part empty when its sink took it
    std::vector<FrameRecord> frames;
    std::vector<FrameImage> images;       // with keepImages

    std::vector<int16_t> sound;           // the device's output line, mono
    uint32_t soundRate = 0;               // the rate the line was last opened at; 0 if never
    std::vector<std::string> textLines;   // the text screen's lines at the end
};

RunRecord RunHeadless(const HeadlessRun& run, ProgramEntry program);
