// The four operations of the player and the state they share between calls.
#include "music/player.h"

#include <algorithm>
#include <cstdio>
#include "music/devices.h"
#include "music/mixer.h"
#include "music/module_file.h"
#include "music/module_image.h"
#include "music/testing.h"
#include "pc/heap.h"
#include "pc/interrupt_flag.h"
#include "pc/outside_names.h"
#include "pc/sound_line.h"

// What DetectSoundDevices found.
static FittedDevices gFitted = SpeakerOnly();
// The levels of the last SetChannelVolumes; all 0 until it is called.
static uint8_t gChannelLevels[kChannels] = {};
// While playing: the device that sounds and the module's heap block; else NoSound, null.
static uint16_t gPlayingDevice = NoSound;
static uint8_t* gModuleImage = nullptr;
// Calls since PlayerReset.
static PlayerCalls gCalls;

static void ForgetPlayback() {
    gPlayingDevice = NoSound;
    gModuleImage = nullptr;
    MixerEnd();
}

// The PC was powered on under a playing module when its line is closed: the heap block
// is gone with it, so the playback is only forgotten.
static bool Playing() {
    if (gPlayingDevice != NoSound && SoundRate() == 0) ForgetPlayback();
    return gPlayingDevice != NoSound;
}

void PlayerReset() {
    if (Playing()) {
        SoundStop();
        HeapGive(gModuleImage);
    }
    ForgetPlayback();
    gFitted = SpeakerOnly();
    std::fill(gChannelLevels, gChannelLevels + kChannels, uint8_t(0));
    gCalls = PlayerCalls{};
}

void DetectSoundDevices() {
    ++gCalls.detect;
    gFitted = ProbeSoundDevices();
}

void SetChannelVolumes(uint8_t channel1, uint8_t channel2, uint8_t channel3, uint8_t channel4) {
    ++gCalls.setVolumes;
    gChannelLevels[0] = channel1;
    gChannelLevels[1] = channel2;
    gChannelLevels[2] = channel3;
    gChannelLevels[3] = channel4;
    gCalls.levels = {channel1, channel2, channel3, channel4};
}

static uint32_t RateInRange(uint16_t rate) {
    uint32_t played = std::clamp<uint32_t>(rate, kMixerLowestRate, kMixerHighestRate);
    if (played != rate) {
        std::fprintf(stderr, "music: a rate of %u Hz is outside %u..%u Hz; playing at %u Hz\n", unsigned(rate),
                     unsigned(kMixerLowestRate), unsigned(kMixerHighestRate), unsigned(played));
    }
    return played;
}

static MixSettings SettingsFor(uint16_t device, uint32_t rate, uint16_t endMode) {
    MixSettings settings;
    settings.rate = rate;
    settings.levels = OutputLevels(device, rate);
    settings.loopForever = endMode == kEndModeLoop;
    std::copy(gChannelLevels, gChannelLevels + kChannels, settings.channelLevels);
    return settings;
}

// Status of loading the module into the library; the heap block is held when playing.
static uint16_t LoadModule(std::string_view moduleName, bool skipVolumeSlides) {
    ModuleRead read = ReadModuleFile(moduleName);
    if (read.result == ModuleReadResult::kFileError) return kStatusFileError;
    if (read.result == ModuleReadResult::kOutOfMemory) return kStatusOutOfMemory;
    PrepareModuleImage(read.image, read.bytes, skipVolumeSlides);
    if (!MixerLoad(read.image, read.bytes)) {
        std::fprintf(stderr, "music: %s: not a module the player can read; playing no music\n",
                     PrintableName(moduleName).c_str());
        HeapGive(read.image);
        return kStatusFileError;
    }
    gModuleImage = read.image;
    return kStatusPlaying;
}

// Status of starting the loaded module; on failure the module is given back.
static uint16_t BeginPlayback(uint16_t device, uint16_t rate, uint16_t endMode) {
    uint32_t played = RateInRange(rate);
    uint16_t used = DeviceToUse(device, gFitted);
    if (!MixerStart(SettingsFor(used, played, endMode))) {
        std::fprintf(stderr, "music: the player could not start; playing no music\n");
        HeapGive(gModuleImage);
        ForgetPlayback();
        return kStatusOutOfMemory;
    }
    gPlayingDevice = used;
    SoundStart(played, MixerRender);
    return kStatusPlaying;
}

void StartMusic(PlayControl& control, uint16_t device, uint16_t rate, uint16_t skipVolumeSlides, uint16_t endMode,
                std::string_view moduleName) {
    ++gCalls.start;
    if (Playing()) {
        control.Status = kStatusAlreadyPlaying;
        return;
    }
    control.Status = LoadModule(moduleName, skipVolumeSlides != 0);
    if (control.Status == kStatusPlaying) control.Status = BeginPlayback(device, rate, endMode);
    if (control.Status == kStatusPlaying) Sti();
}

void StopMusic() {
    ++gCalls.stop;
    if (!Playing()) return;
    SoundStop();
    HeapGive(gModuleImage);
    ForgetPlayback();
    Sti();
}

uint16_t PlayingDevice() { return Playing() ? gPlayingDevice : NoSound; }

const PlayerCalls& PlayerCallCounts() { return gCalls; }
