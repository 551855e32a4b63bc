// The interrupt flag, shared with the audio thread of a real-time host.
#include "pc/interrupt_flag.h"

#include <atomic>

// IF of the processor; set as DOS leaves it.
static std::atomic<bool> gInterruptsEnabled{true};

void Cli() { gInterruptsEnabled.store(false); }
void Sti() { gInterruptsEnabled.store(true); }
bool InterruptsEnabled() { return gInterruptsEnabled.load(); }
