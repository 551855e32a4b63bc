// The power-on step of each part of the PC, with the settings that part keeps.
// MachineReset calls them in this order. ConsolePowerOn is also the console library's
// own start (ConsoleStart), which a program calls before it uses the console.
#pragma once
#include <cstdint>
#include "pc/adapter.h"

void HaltPowerOn();                                       // no halt asked for
void SoundPowerOn();                                      // line closed, nothing pending
void MemoryPowerOn();                                     // all 1 MiB cleared
void VideoPowerOn(Adapter adapter, uint8_t startMode);    // start mode's screen blank, DAC defaults
void PortsPowerOn();                                      // Hercules record empty
void InputStatusPowerOn(bool realTime);                   // no retrace reported yet
void HeapPowerOn(uint32_t limitBytes);                    // every block given back
void KeyboardPowerOn(bool realTime);                      // buffer and schedule empty
void ConsolePowerOn();                                    // no extended key half read
void SoundDevicesPowerOn(uint16_t soundBlasterPort);      // the DSP's jumpered port, 0 for none
void ClockPowerOn(bool realTime, int64_t dotsPerFrame);   // time 0; shows frame 0
