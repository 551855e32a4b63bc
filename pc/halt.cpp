// Halting the program that runs on the PC, and the request a host thread may make for it.
#include "pc/halt.h"

#include <atomic>
#include <utility>
#include "pc/power_on.h"

// A host thread's request to halt, and the exit code it asked for.
static std::atomic<bool> gHaltRequested{false};
static std::atomic<int> gHaltCode{0};

void HaltPowerOn() {
    gHaltRequested.store(false);
    gHaltCode.store(0);
}

void MachineHalt(int exitCode, std::string why) { throw MachineHalted{exitCode, std::move(why)}; }

// The code first, so that a wait that sees the request also sees its code.
void NoteHaltRequest(int exitCode) {
    gHaltCode.store(exitCode);
    gHaltRequested.store(true);
}

bool MachineHaltRequested() { return gHaltRequested.load(); }

void MachineHaltIfRequested() {
    if (gHaltRequested.load()) MachineHalt(gHaltCode.load(), "");
}
