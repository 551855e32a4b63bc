// The stand-in PC as a whole: what is fitted, power-on, and halting a run.
// The host calls MachineReset once before it runs a program on the PC.
#pragma once
#include <cstdint>
#include <string>

enum class Adapter : uint8_t { Vga, Ega, Cga, Hercules };

struct MachineSettings {
    Adapter adapter = Adapter::Vga;
    uint8_t startMode = 3;                // BIOS mode byte at power-on (0040:0049), bit 7 kept
    uint32_t heapBytes = 512 * 1024;      // what the DOS heap can hand out in all
    uint16_t soundBlasterPort = 0x220;    // base port of the DSP; 0 when none is fitted
    uint8_t printerPorts = 1;             // LPT1..LPTn listed by the BIOS, 0..3
    bool realTime = false;                // false: virtual time, moved only by waits
};

// Power-on: memory cleared, BIOS data area filled (mode byte, printer ports), the
// start mode's screen blank, DAC at the VGA defaults, interrupts enabled as DOS
// leaves them, clock at 0, key buffer empty, heap empty, sound output closed.
void MachineReset(const MachineSettings& settings);
const MachineSettings& Machine();

// Ends the program running on the PC from inside any wait. Thrown by the PC (key
// script exhausted, window closed at the menu) and caught only by the host that
// runs the program; the program's own code neither throws nor catches.
struct MachineHalted {
    int exitCode;
    std::string why;   // empty when the halt is an ordinary end asked for by the user
};
[[noreturn]] void MachineHalt(int exitCode, std::string why);

// A host on another thread asks the PC to halt; the PC's next wait throws.
void MachineRequestHalt(int exitCode);

// Inside the PC: whether a halt was asked for, and the check every wait makes first
// (throws MachineHalted with the requested code).
bool MachineHaltRequested();
void MachineHaltIfRequested();
