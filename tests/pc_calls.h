// The PC calls the tests' small routines make, as the intro makes them: interrupt 10h
// and 16h, and the wait for the retrace bit of port 3DAh.
#pragma once
#include <cstdint>
#include "pc/bios_keyboard.h"
#include "pc/bios_video.h"
#include "pc/input_status.h"
#include "pc/ports.h"
#include "pc/registers.h"

// AH=00h: mode `mode`, its memory cleared unless bit 7 is set.
inline void SetMode(uint8_t mode) {
    Registers regs;
    regs.ax = mode;
    Int10(regs);
}

// AX=1012h: `count` DAC registers from `first`, 3 bytes each.
inline void LoadDac(int first, int count, const uint8_t* rgb) {
    Registers regs;
    regs.ax = 0x1012;
    regs.bx = uint16_t(first);
    regs.cx = uint16_t(count);
    regs.farData = rgb;
    Int10(regs);
}

// As the intro paces itself: read the input status until the retrace bit is set.
inline void WaitRetrace() {
    while ((PortIn(kPortInputStatus) & kStatusRetrace) == 0) {}
}

// Interrupt 16h AH=00h: waits for a key.
inline Key WaitKey() {
    Registers regs;
    regs.set_ah(kInt16WaitForKey);
    Int16(regs);
    return Key{regs.ah(), regs.al()};
}
