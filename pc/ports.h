// I/O ports by number. 3DAh is the VGA input status register; the Hercules ports
// take writes and record them (pc/testing.h); every other port reads FFh and ignores writes.
#pragma once
#include <cstdint>

constexpr uint16_t kPortInputStatus = 0x3DA;   // its bits: pc/input_status.h
constexpr uint16_t kPortHerculesCrtcIndex = 0x3B4;
constexpr uint16_t kPortHerculesCrtcData = 0x3B5;
constexpr uint16_t kPortHerculesMode = 0x3B8;
constexpr uint16_t kPortHerculesConfig = 0x3BF;

// May wait: a read of 3DAh outside an unreported retrace sleeps until the next one.
uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);
