// The stand-in PC as a whole: what is fitted, power-on, and a host's request to halt.
// The host calls MachineReset once before it runs a program on the PC.
#pragma once
#include <cstdint>
#include "pc/adapter.h"
#include "pc/crt_clock.h"
#include "pc/halt.h"

struct MachineSettings {
    Adapter adapter = Adapter::Vga;
    uint8_t startMode = 3;               // BIOS mode byte at power-on (0040:0049), bit 7 kept
    uint32_t heapBytes = 512 * 1024;     // what the DOS heap can hand out in all
    uint16_t soundBlasterPort = 0x220;   // base port of the DSP; 0 when none is fitted
    uint8_t printerPorts = 1;            // LPT1..LPTn listed by the BIOS, 0..3
    bool realTime = false;               // false: virtual time, moved only by waits
    // The CRT's frame in dots: the VGA's, or in real time one that runs the CRT at the
    // host display's rate (the dots, and with them the sound, keep their pace).
    int64_t dotsPerFrame = kDotsPerFrame;
};

// Power-on: memory cleared, BIOS data area filled (mode byte, printer ports), the
// start mode's screen blank, DAC at the VGA defaults, interrupts enabled as DOS
// leaves them, clock at 0, key buffer empty, heap empty, sound output closed, no halt
// asked for. Each part is handed the settings it needs here, and keeps them.
void MachineReset(const MachineSettings& settings);

// A host on another thread asks the PC to halt; the PC's next wait throws MachineHalted
// (pc/halt.h) with this code, and a wait that sleeps is woken for it.
void MachineRequestHalt(int exitCode);
