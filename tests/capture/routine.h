// A small program for the capture tests, in place of the intro: it waits for a key in
// text mode, then shows a fixed picture in mode 13h and loads two DAC registers in
// every frame until a second key, playing a sawtooth, and ends in text mode.
#pragma once
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "pc/bios_video.h"
#include "pc/console.h"
#include "pc/memory.h"
#include "pc/sound_line.h"
#include "tests/pc_calls.h"
#include "tests/scratch_files.h"

namespace capture_test {

constexpr uint32_t kSoundRate = 8000;
constexpr int kFirstLoaded = 5;   // the DAC registers loaded each frame
constexpr int kLoadedCount = 2;
constexpr int kExitCode = 5;
constexpr char kLastLine[] = "routine done";

// The picture: each byte its offset's low bits, so every row differs.
inline std::vector<uint8_t> Picture() {
    std::vector<uint8_t> picture(kFrameBufferBytes);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint8_t(i * 7 + i / 320);
    return picture;
}

// The DAC bytes loaded while the given number of retraces had passed.
inline std::vector<uint8_t> LoadedColours(int retraces) {
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 3 * kLoadedCount; ++i) rgb.push_back(uint8_t((retraces * 3 + i) & 0x3F));
    return rgb;
}

// The sawtooth's phase; set at the start of each run.
inline int16_t SawLevel = 0;
inline void Sawtooth(int16_t* out, int count) {
    for (int i = 0; i < count; ++i) out[i] = SawLevel = int16_t(SawLevel + 977);
}

inline int Routine(int argc, const char* const* argv) {
    ConsoleStart();
    ConsoleWriteLine(argc > 1 ? argv[1] : "routine");
    ConsoleReadKey();
    SetMode(kModeGraphics256);
    std::vector<uint8_t> picture = Picture();
    std::copy(picture.begin(), picture.end(), FrameBuffer());
    SawLevel = 0;
    SoundStart(kSoundRate, Sawtooth);
    for (int retraces = 0; !ConsoleKeyWaiting(); ++retraces) {
        WaitRetrace();
        LoadDac(kFirstLoaded, kLoadedCount, LoadedColours(retraces).data());
    }
    ConsoleReadKey();
    SoundStop();
    ConsoleTextMode3();
    ConsoleWriteLine(kLastLine);
    return kExitCode;
}

inline std::vector<std::string> FileNames(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        names.push_back(entry.path().lexically_relative(directory).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}   // namespace capture_test
