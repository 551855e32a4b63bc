// Fuzzes the player's way in: any file handed to StartMusic is read, patched, loaded
// and played for a moment, on the stand-in PC with a small heap.
#include <unistd.h>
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
        std::vector<int16_t> out(kSamplesPlayed);
        SoundPull(out.data(), kSamplesPlayed);
    }
    StopMusic();
    return 0;
}
