// Power-on of the whole PC, and halting the program that runs on it.
#include "machine.h"

#include <atomic>
#include <utility>
#include "crt_clock.h"
#include "interrupt_flag.h"
#include "memory.h"
#include "power_on.h"

// What is fitted, as the host set it at the last reset.
static MachineSettings gSettings;
// A host thread's request to halt, and the exit code it asked for.
static std::atomic<bool> gHaltRequested{false};
static std::atomic<int> gHaltCode{0};

// The base ports the BIOS finds for LPT1..LPT3.
constexpr uint16_t kPrinterBasePorts[] = {0x378, 0x278, 0x3BC};
constexpr int kPrinterSlots = 3;

void BiosDataPowerOn(const MachineSettings& settings) {
    PokeByte(kBiosDataSegment, kBiosVideoMode, settings.startMode);
    for (int slot = 0; slot < kPrinterSlots; ++slot) {
        uint16_t port = slot < settings.printerPorts ? kPrinterBasePorts[slot] : 0;
        PokeWord(kBiosDataSegment, uint16_t(kBiosPrinterPorts + 2 * slot), port);
    }
}

void MachineReset(const MachineSettings& settings) {
    gSettings = settings;
    gHaltRequested.store(false);
    gHaltCode.store(0);
    // First, so that no renderer runs on while the heap gives back what it plays from.
    SoundPowerOn();
    MemoryPowerOn();
    BiosDataPowerOn(settings);
    VideoPowerOn(settings.startMode);
    PortsPowerOn();
    HeapPowerOn();
    KeyboardPowerOn();
    ConsolePowerOn();
    Sti();
    ClockPowerOn(settings.realTime);
}

const MachineSettings& Machine() { return gSettings; }

void MachineHalt(int exitCode, std::string why) { throw MachineHalted{exitCode, std::move(why)}; }

void MachineRequestHalt(int exitCode) {
    gHaltCode.store(exitCode);
    gHaltRequested.store(true);
    ClockWake();
}

bool MachineHaltRequested() { return gHaltRequested.load(); }

void MachineHaltIfRequested() {
    if (gHaltRequested.load()) MachineHalt(gHaltCode.load(), "");
}
