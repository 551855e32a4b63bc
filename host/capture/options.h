// kretox-capture's command line: what to record, and the keys the intro gets.
// Parsing is pure; the run reads only the options it produces.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "host/headless/run.h"

enum class Aspect : uint8_t { FourByThree, OneByOne };

// One frame written to one file (--screenshot, --dump).
struct FrameFile {
    int64_t frame;
    std::string path;
};

struct CaptureOptions {
    bool help = false;                   // print the usage instead of running
    bool version = false;                // print the version instead of running
    std::vector<ScriptedKey> keys;       // the script the intro is run with
    std::optional<std::string> module;   // the intro's one argument
    std::string pngDirectory;            // empty: no frame series
    int64_t every = 1;                   // every K-th frame of the series
    std::vector<FrameFile> screenshots;
    std::vector<FrameFile> dumps;
    Aspect aspect = Aspect::FourByThree;
    std::string wavPath, videoPath, tracePath;   // empty: not asked for
    std::string palettePath;
};

// The longest run a command line may ask for: four hours of show, and the frame that
// starts at that time, the last a key may be given for (round(14400 * 70.086)).
constexpr int64_t kLatestSeconds = 4 * 60 * 60;
constexpr int64_t kLatestKeyFrame = 1009243;

// args are argv[1..]. False with a one-line `error` for a bad command line. --help or
// --version ends the reading: what follows it is not looked at.
bool ParseCaptureOptions(const std::vector<std::string>& args, CaptureOptions& options, std::string& error);

// The text --help prints.
std::string CaptureUsage();
