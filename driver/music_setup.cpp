// Player preparation after the menu.
#include "driver/music_setup.h"
#include "driver/testing.h"

constexpr uint8_t kFullChannelLevel = 255;

std::string ModuleName;
PlayControl MusicControl;

std::string ModuleNameFor(int argc, const char* const* argv) {
    if (argc == 2) return argv[1];
    return std::string(kDefaultModuleName);
}

void PrepareMusic(int argc, const char* const* argv) {
    ModuleName = ModuleNameFor(argc, argv);
    MusicControl.SkipVolumeSlides = 0;
    MusicControl.EndMode = kEndModeLoop;
    SetChannelVolumes(kFullChannelLevel, kFullChannelLevel, kFullChannelLevel, kFullChannelLevel);
}
