#include "host/window/audio.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include "pc/outside_names.h"
#include "pc/sound_line.h"

namespace {

SDL_AudioDeviceID Device = 0;   // the open device; 0 when none
uint32_t FollowedRate = 0;      // the line's rate the device was last set up for
bool AudioStarted = false;      // SDL's audio subsystem is up
bool SilenceTold = false;       // the "runs silent" line was written

constexpr int kChannels = 1;
constexpr uint32_t kBuffersPerSecond = 40;   // a buffer lasts about 1/40 s: short, but not busy
constexpr uint32_t kFewestBufferSamples = 64;
constexpr uint32_t kMostBufferSamples = 8192;

void PullSamples(void*, Uint8* stream, int bytes) {
    SoundPull(reinterpret_cast<int16_t*>(stream), bytes / int(sizeof(int16_t)));
}

// A power of two near a fortieth of a second of samples, as SDL likes them.
Uint16 BufferSamples(uint32_t rate) {
    uint32_t samples = kFewestBufferSamples;
    while (samples < rate / kBuffersPerSecond && samples < kMostBufferSamples) samples *= 2;
    return Uint16(samples);
}

void TellSilent(const char* programName, const char* why) {
    if (SilenceTold) return;
    SilenceTold = true;
    std::fprintf(stderr, "%s: no sound output (%s); the show runs silent\n", programName, PrintableValue(why).c_str());
}

// libasound, which SDL loads when it tries ALSA, writes its own lines ("ALSA lib ...")
// on standard error when there is no sound card, before SDL reports the failure that
// TellSilent turns into one line. The library takes a handler for those reports: it is
// loaded here first and given one that says nothing. Without libasound (another
// system, a machine without ALSA), nothing to do.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
    void* alsa = SDL_LoadObject("libasound.so.2");   // kept: SDL takes the same copy
    if (alsa == nullptr) {
        SDL_ClearError();
        return;
    }
    using SetHandler = int (*)(AlsaErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(SDL_LoadFunction(alsa, "snd_lib_error_set_handler"))) set(IgnoreAlsaError);
}

void OpenSound(const char* programName, uint32_t rate) {
    if (!AudioStarted) {
        QuietAlsa();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            TellSilent(programName, SDL_GetError());
            return;
        }
        AudioStarted = true;
    }
    SDL_AudioSpec want{};
    want.freq = int(rate);
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = BufferSamples(rate);
    want.callback = PullSamples;
    // No allowed changes: SDL converts to whatever the device really takes.
    Device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (Device == 0) {
        TellSilent(programName, SDL_GetError());
        return;
    }
    // The dummy driver takes the samples at the right pace but plays none of them.
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver && std::strcmp(driver, "dummy") == 0) TellSilent(programName, "SDL's dummy audio driver");
    SDL_PauseAudioDevice(Device, 0);
}

}   // namespace

void FollowSoundLine(const char* programName) {
    const uint32_t rate = SoundRate();
    if (rate == FollowedRate) return;
    CloseSound();
    FollowedRate = rate;
    if (rate != 0) OpenSound(programName, rate);
}

void CloseSound() {
    if (Device != 0) SDL_CloseAudioDevice(Device);
    Device = 0;
}
