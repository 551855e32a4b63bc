// Halting the program that runs on the PC. The PC halts it from inside a wait: the key
// script ran out, or a host thread asked for it (MachineRequestHalt, pc/machine.h).
#pragma once
#include <string>

// The exit code of a run that could not go on: the PC halts the program with it when
// the program waits for a key that will never come (a key script that ran out), and a
// host may halt it with it for a failure of its own.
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
