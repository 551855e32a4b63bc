// Fuzzes the player's way in: any file handed to StartMusic is read, patched, loaded
// and played for a moment, on the stand-in PC with a small heap.
#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "music/player.h"
#include "music/testing.h"
#include "pc/host_link.h"
#include "pc/machine.h"
#include "pc/sound_line.h"

// This program is its own host: it shows nothing.
void HostShowFrame(const ShownFrame&) {}
void HostDacLoaded(int, int, const uint8_t*) {}
int64_t HostNextFrameNeeded(const ShownFrame& shown) { return shown.number + 1; }
bool HostIdleUntil(int64_t) { return false; }

constexpr int kSamplesPlayed = 4096;
constexpr uint32_t kHeapBytes = 1u << 20;

// In the folder the fuzzer runs in (tests/fuzz/run makes one of its own), one per process.
static std::string ModulePath() { return "module_read_fuzz_" + std::to_string(getpid()) + ".mod"; }

static bool WriteModule(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

static void RemoveModule() { std::remove(ModulePath().c_str()); }

// The one layout the player plays, told here on its own: a 1084-byte header whose song
// has 1 or more orders, each naming a pattern 0 to 127, and a file that holds the
// patterns to the highest of them (1024 bytes each) and the 31 samples' words.
static bool HasTheLayout(const uint8_t* data, size_t size) {
    if (size < 1084 || data[950] == 0) return false;
    size_t patterns = 0, sampleBytes = 0;
    for (size_t order = 0; order < 128; ++order) {
        if (data[952 + order] > 127) return false;
        patterns = std::max(patterns, size_t(data[952 + order]) + 1);
    }
    for (size_t sample = 0; sample < 31; ++sample) {
        const uint8_t* length = data + 20 + 30 * sample + 22;
        sampleBytes += 2 * (size_t(length[0]) << 8 | length[1]);
    }
    return 1084 + patterns * 1024 + sampleBytes <= size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = ModulePath();
    static const int removedAtExit = std::atexit(RemoveModule);   // a finding ends by _exit and keeps it
    (void)removedAtExit;
    if (!WriteModule(path, data, size)) return 0;
    MachineSettings settings;
    settings.heapBytes = kHeapBytes;
    MachineReset(settings);
    PlayerReset();
    DetectSoundDevices();
    SetChannelVolumes(255, 255, 255, 255);
    PlayControl control;
    uint16_t rate = size > 0 ? uint16_t(4000 + data[0] * 100) : 8000;
    uint16_t options = size > 1 ? data[1] : 0;
    StartMusic(control, kDeviceSoundBlaster, rate, options & 1, (options & 2) ? kEndModeLoop : 0, path);
    if (control.Status == kStatusPlaying) {
        if (!HasTheLayout(data, size)) {
            std::fprintf(stderr, "played a file that is not of the module layout\n");
            std::abort();
        }
        std::vector<int16_t> out(kSamplesPlayed);
        SoundPull(out.data(), kSamplesPlayed);
    }
    StopMusic();
    return 0;
}
