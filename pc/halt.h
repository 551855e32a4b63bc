// Halting the program that runs on the PC. The PC halts it from inside a wait: the key
// script ran out, or a host thread asked for it (MachineRequestHalt, pc/machine.h).
#pragma once
#include <string>

// The exit code of a run that could not go on as asked: the key script ran out while
// the program waits for a key, or its host failed (no display for the window, a bad
// option or an output not written for kretox-capture, the headless frame limit).
constexpr int kExitRunFailed = 2;

// Thrown by the PC and caught only by the host that runs the program; the program's
// own code neither throws nor catches.
struct MachineHalted {
    int exitCode;
    std::string why;   // empty when the halt is an ordinary end asked for by the user
};
[[noreturn]] void MachineHalt(int exitCode, std::string why);

// Inside the PC. MachineRequestHalt notes a request here, from any thread; every wait
// checks for one first, and a sleeping wait ends on one.
void NoteHaltRequest(int exitCode);
bool MachineHaltRequested();
void MachineHaltIfRequested();   // throws MachineHalted with the requested code
