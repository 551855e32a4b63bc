// Which sound devices are fitted, as the player's detection finds them.
// The speaker is always there; the Sound Blaster and the printer ports are settings
// (MachineSettings); printer ports are listed by the BIOS at 0040:0008..000C.
#pragma once
#include <cstdint>
#include "pc/memory.h"

uint16_t SoundBlasterPort();           // 0 when none answers at 210h..260h
uint16_t PrinterPort(int lpt);         // lpt 1..kBiosPrinterSlots; 0 when not listed
bool PrinterLoopBackPasses(int lpt);   // the stereo-on-1 test; never on this PC
