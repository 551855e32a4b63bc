// Player preparation after the menu.
#include "driver/music_setup.h"
#include "driver/testing.h"
#include "music/module_file.h"

constexpr uint8_t kFullChannelLevel = 255;

std::string ModuleName;
PlayControl MusicControl;

std::string ModuleNameFor(int argc, const char* const* argv) {
    // argc counts the program's name too, so two module names make it 3 and give kre.rsc, not the
    // first.
    if (argc == 2) return argv[1];
    return std::string(kDefaultModuleName);
}

std::string ModuleFilePlayed(std::string_view name) { return ModuleFileFor(name); }

void PrepareMusic(int argc, const char* const* argv) {
    ModuleName = ModuleNameFor(argc, argv);
    // StartShow passes these two fields to StartMusic both inside MusicControl and separately, so
    // set them before RunShow.
    MusicControl.SkipVolumeSlides = 0;
    MusicControl.EndMode = kEndModeLoop;
    SetChannelVolumes(kFullChannelLevel, kFullChannelLevel, kFullChannelLevel, kFullChannelLevel);
}
