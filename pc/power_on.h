// The power-on step of each part of the PC. MachineReset calls them in this order;
// nothing else does.
#pragma once
#include <cstdint>
#include "machine.h"

void SoundPowerOn();                                   // line closed, nothing pending
void MemoryPowerOn();                                  // all 1 MiB cleared
void BiosDataPowerOn(const MachineSettings& settings); // mode byte, printer ports
void VideoPowerOn(uint8_t startMode);                  // start mode's screen blank, DAC defaults
void PortsPowerOn();                                   // Hercules record empty
void HeapPowerOn();                                    // every block given back
void KeyboardPowerOn();                                // buffer and schedule empty
void ConsolePowerOn();                                 // no extended key half read
void ClockPowerOn(bool realTime);                      // time 0; shows frame 0
