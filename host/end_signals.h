// Ctrl+C in the terminal, kill and their like, for a host that ends its run in order
// rather than being ended: the handler only notes the signal, and the host asks for it
// where it can act (the window at each frame, kretox-capture in its frame sink). A host
// that must wait for a descriptor (a pipe to a slow reader) waits so that a signal ends
// the wait too: no such wait outlives a signal.
#pragma once
#include <initializer_list>
#include <string>

// From now on each of `signals` is noted when it comes, instead of its default action.
void WatchEndSignals(std::initializer_list<int> signals);
// The signal noted since the last call (the latest, if several came); 0 when none did.
int TakeEndSignal();
// The signal noted and not yet taken, left noted; 0 when none.
int PeekEndSignal();

// How a run that a signal ended says so ("ended by Interrupt"), and the exit code it
// ends with: 128 + the signal's number, as a shell gives for a process the signal killed.
std::string EndedBySignal(int signal);
int ExitCodeOfSignal(int signal);

enum class Readiness { Ready, Signalled, TimedOut };
// Waits until `descriptor` is ready for `events` (as poll takes them), an end signal is
// noted, or `timeoutMs` have passed (never, when negative). A negative descriptor waits
// for the signal or the time alone. A signal noted before the call ends it at once.
Readiness WaitUnlessSignalled(int descriptor, short events, int timeoutMs);
