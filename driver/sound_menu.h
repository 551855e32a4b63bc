// The text-mode sound menu: one key picks the output device and the rate, Esc picks
// no sound, '+' skips the intro. Runs after DetectSoundDevices, with interrupts off.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include "pc/bios_keyboard.h"

struct SoundChoice {
    uint16_t device = 0;   // in the player's numbering; NoSound for no music
    uint16_t rate = 0;     // Hz; not set with NoSound
};

// A key the menu lists, F1..F10 and Esc, with the menu's line that names it and whether
// a typed rate follows it; for hosts that offer the entries their own way (a tap on a
// line, a key named on a command line).
struct MenuKey {
    Key key;
    std::string_view line;
    bool asksForRate;
};
std::span<const MenuKey> SoundMenuKeys();
// False for a key the menu does not list.
bool MenuKeyAsksForRate(Key key);

// Clears the console and writes the menu, one line each.
void WriteSoundMenu();

// Waits for a menu key. Empty when the intro was skipped: the skip screen is written
// and interrupts are enabled, and the caller ends the program with exit code 1.
std::optional<SoundChoice> RunSoundMenu();
