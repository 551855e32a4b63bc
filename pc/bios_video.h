// BIOS video services, interrupt 10h, and the VGA state they change.
//   AH=00h        set mode AL (3, 7, 13h; bit 7 of AL keeps the memory): sets 0040:0049,
//                 clears the mode's memory, loads the default colour table
//   AX=1012h      load CX DAC registers from BX on, 3 bytes each, from ES:DX
//   AX=1A00h      display combination: AL=1Ah only on a VGA
//   AH=12h BL=10h EGA information: BL changed on EGA and VGA
// Other functions return with the registers unchanged.
#pragma once
#include <cstdint>
#include "pc/dac.h"
#include "pc/registers.h"

// Function numbers (AH), their subfunctions (AL) and the EGA information probe (BL).
constexpr uint8_t kInt10SetMode = 0x00;
constexpr uint8_t kInt10PaletteFunctions = 0x10;
constexpr uint8_t kInt10SetDacBlock = 0x12;          // AL
constexpr uint8_t kInt10AlternateSelect = 0x12;
constexpr uint8_t kInt10EgaInformation = 0x10;       // BL; comes back unchanged without an EGA
constexpr uint8_t kInt10DisplayCombination = 0x1A;   // also AL after it, on a VGA
constexpr uint8_t kInt10ReadCombination = 0x00;      // AL
// AL bit 7 of a mode set, kept in the mode byte at 0040:0049: the screen's memory stays.
constexpr uint8_t kModeKeepMemory = 0x80;

constexpr uint8_t kModeText80 = 0x03;
constexpr uint8_t kModeMonoText = 0x07;
constexpr uint8_t kModeGraphics256 = 0x13;

void Int10(Registers& regs);

// The colour table as loaded, 6-bit components, 768 bytes.
const uint8_t* DacTable();
// The current mode as the adapter shows it (the mode byte without bit 7).
uint8_t VideoModeShown();
// The segment of the text screen a text mode shows: B000h in mode 7, B800h otherwise.
uint16_t TextSegmentOf(uint8_t mode);
