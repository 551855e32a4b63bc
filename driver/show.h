// The graphics show, from the screen preparation to the credit line: called once after
// the menu, with interrupts still off. Returns the exit code, 0.
#pragma once

#include "driver/sound_menu.h"

// The choice the menu made; read when the music starts and stops.
extern SoundChoice Choice;

int RunShow();
