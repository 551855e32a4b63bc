#include "host/end_signals.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<bool> SignalCame{false};   // set by the handler, cleared by the loop
static_assert(std::atomic<bool>::is_always_lock_free, "the handler may only touch lock-free atomics");

void NoteSignal(int) { SignalCame.store(true); }

}  // namespace

void WatchEndSignals() {
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool EndSignalCame() { return SignalCame.exchange(false); }
