// Interrupt 10h calls as the tests' small routines make them.
#pragma once
#include <cstdint>
#include "pc/bios_video.h"
#include "pc/registers.h"

// AX=1012h: `count` DAC registers from `first`, 3 bytes each.
inline void LoadDac(int first, int count, const uint8_t* rgb) {
    Registers regs;
    regs.ax = 0x1012;
    regs.bx = uint16_t(first);
    regs.cx = uint16_t(count);
    regs.farData = rgb;
    Int10(regs);
}
