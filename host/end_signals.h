// Ctrl+C in the terminal, kill and their like, for a host that ends its run in order
// rather than being ended: the handler only notes the signal, and the host asks for it
// where it can act (the window at each frame, kretox-capture in its frame sink).
#pragma once
#include <initializer_list>

// From now on each of `signals` is noted when it comes, instead of its default action.
void WatchEndSignals(std::initializer_list<int> signals);
// The signal noted since the last call (the latest, if several came); 0 when none did.
int TakeEndSignal();
