// The module name and the player's control record, fixed after the menu when a
// device was chosen, and read by the show when it starts and stops the music.
#pragma once
#include <string>
#include <string_view>

#include "music/player.h"

constexpr std::string_view kDefaultModuleName = "kre.rsc";

// The module file's name; set only when a device was chosen.
extern std::string ModuleName;
// Handed to StartMusic; its Status is written there and never read.
extern PlayControl MusicControl;

// The file the player reads for a module name: where it is found, or the name as given.
// A host that writes files keeps them off it.
std::string ModuleFilePlayed(std::string_view name);

// Sets ModuleName from the command line, volume slides on, looping at the end, and
// every channel at full level.
void PrepareMusic(int argc, const char* const* argv);
