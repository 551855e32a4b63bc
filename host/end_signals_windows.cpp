// The console's Ctrl+C, Ctrl+Break and its window closing, which Windows tells a
// handler on a thread of its own, noted as the signals a terminal gives.
#include "host/end_signals.h"

#include <windows.h>
#include <algorithm>
#include <atomic>
#include <csignal>

namespace {

constexpr int kExitSignalBase = 128;

std::atomic<int> SignalCame{0};
std::atomic<unsigned> Watched{0};   // a bit per signal watched
// Set with each signal, so that a wait begun just before it came ends too.
HANDLE Woken = CreateEventW(nullptr, TRUE, FALSE, nullptr);

int SignalOf(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT: return SIGINT;
    case CTRL_BREAK_EVENT: return SIGBREAK;
    case CTRL_CLOSE_EVENT: return SIGHUP;
    default: return SIGTERM;   // the user logs off or the system shuts down
    }
}

BOOL WINAPI NoteEvent(DWORD event) {
    const int signal = SignalOf(event);
    if ((Watched.load() & (1u << signal)) == 0) return FALSE;   // the default: the process ends
    SignalCame.store(signal);
    SetEvent(Woken);
    return TRUE;
}

}   // namespace

void WatchEndSignals(std::initializer_list<int> signals) {
    for (int signal : signals) Watched |= 1u << signal;
    // Ctrl+Break ends a run as Ctrl+C does.
    if (Watched.load() & (1u << SIGINT)) Watched |= 1u << SIGBREAK;
    SetConsoleCtrlHandler(NoteEvent, TRUE);
}

int TakeEndSignal() {
    ResetEvent(Woken);
    return SignalCame.exchange(0);
}

int PeekEndSignal() { return SignalCame.load(); }

std::string EndedBySignal(int signal) {
    switch (signal) {
    case SIGINT: return "ended by Interrupt";
    case SIGBREAK: return "ended by Break";
    case SIGHUP: return "ended by Hangup";
    default: return "ended by Terminated";
    }
}

int ExitCodeOfSignal(int signal) { return kExitSignalBase + signal; }

// A descriptor is not waited for: a Windows descriptor blocks in its own call.
Readiness WaitUnlessSignalled(int descriptor, short, int timeoutMs) {
    if (SignalCame.load() != 0) return Readiness::Signalled;
    if (descriptor >= 0) return Readiness::Ready;
    const DWORD wait = WaitForSingleObject(Woken, timeoutMs < 0 ? INFINITE : DWORD(timeoutMs));
    if (SignalCame.load() != 0) return Readiness::Signalled;
    return wait == WAIT_TIMEOUT ? Readiness::TimedOut : Readiness::Ready;
}
