// The intro's program entry: start-up, the sound menu, the show.
#include "driver/intro.h"

#include "driver/music_setup.h"
#include "driver/show.h"
#include "driver/sound_menu.h"
#include "music/player.h"
#include "pc/console.h"
#include "pc/interrupt_flag.h"

constexpr int kExitSkipped = 1;

int IntroMain(int argc, const char* const* argv) {
    ConsoleStart();
    Cli();   // off until just before the frame loop, or until the skip exit
    DetectSoundDevices();
    WriteSoundMenu();
    const std::optional<SoundChoice> choice = RunSoundMenu();
    if (!choice) return kExitSkipped;
    Choice = *choice;
    if (Choice.device != NoSound) PrepareMusic(argc, argv);
    return RunShow();
}
