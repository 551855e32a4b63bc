// Power-on of the whole PC, and a host's request to halt the program on it.
#include "pc/machine.h"

#include "pc/crt_clock.h"
#include "pc/interrupt_flag.h"
#include "pc/memory.h"
#include "pc/power_on.h"

// The base ports the BIOS finds for LPT1..LPT3.
constexpr uint16_t kPrinterBasePorts[kBiosPrinterSlots] = {0x378, 0x278, 0x3BC};

static void BiosDataPowerOn(uint8_t startMode, uint8_t printerPorts) {
    PokeByte(kBiosDataSegment, kBiosVideoMode, startMode);
    for (int slot = 0; slot < kBiosPrinterSlots; ++slot) {
        uint16_t port = slot < printerPorts ? kPrinterBasePorts[slot] : 0;
        PokeWord(kBiosDataSegment, uint16_t(kBiosPrinterPorts + 2 * slot), port);
    }
}

void MachineReset(const MachineSettings& settings) {
    HaltPowerOn();
    // First, so that no renderer runs on while the heap gives back what it plays from.
    SoundPowerOn();
    MemoryPowerOn();
    BiosDataPowerOn(settings.startMode, settings.printerPorts);
    VideoPowerOn(settings.adapter, settings.startMode);
    PortsPowerOn();
    InputStatusPowerOn(settings.realTime);
    HeapPowerOn(settings.heapBytes);
    KeyboardPowerOn(settings.realTime);
    ConsolePowerOn();
    SoundDevicesPowerOn(settings.soundBlasterPort);
    Sti();
    ClockPowerOn(settings.realTime, settings.dotsPerFrame);
}

// The request is noted, then a sleeping wait is woken to see it.
void MachineRequestHalt(int exitCode) {
    NoteHaltRequest(exitCode);
    ClockWake();
}
