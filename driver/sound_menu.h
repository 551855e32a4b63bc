// The text-mode sound menu: one key picks the output device and the rate, Esc picks
// no sound, '+' skips the intro. Runs after DetectSoundDevices, with interrupts off.
#pragma once
#include <cstdint>
#include <optional>

struct SoundChoice {
    uint16_t device = 0;   // in the player's numbering; NoSound for no music
    uint16_t rate = 0;     // Hz; not set with NoSound
};

// Clears the console and writes the menu, one line each.
void WriteSoundMenu();

// Waits for a menu key. Empty when the intro was skipped: the skip screen is written
// and interrupts are enabled, and the caller ends the program with exit code 1.
std::optional<SoundChoice> RunSoundMenu();
