#include "host/end_signals.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<int> SignalCame{0};   // set by the handler, taken by the host
static_assert(std::atomic<int>::is_always_lock_free, "the handler may only touch lock-free atomics");

void NoteSignal(int signal) { SignalCame.store(signal); }

}   // namespace

void WatchEndSignals(std::initializer_list<int> signals) {
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : signals) sigaction(signal, &action, nullptr);
}

int TakeEndSignal() { return SignalCame.exchange(0); }
