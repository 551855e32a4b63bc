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
