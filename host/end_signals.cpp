#include "host/end_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

// A process a signal ended exits, as a shell tells it, with 128 + the signal's number.
constexpr int kExitSignalBase = 128;

std::atomic<int> SignalCame{0};   // set by the handler, taken by the host
static_assert(std::atomic<int>::is_always_lock_free, "the handler may only touch lock-free atomics");
// A pipe the handler writes a byte into, so that a poll() begun just before the signal
// came still sees it; -1 until the first WatchEndSignals.
int WakeRead = -1, WakeWrite = -1;

void NoteSignal(int signal) {
    const int saved = errno;
    SignalCame.store(signal);
    if (WakeWrite >= 0) {
        const ssize_t ignored = write(WakeWrite, "", 1);   // a full pipe wakes as well
        (void)ignored;
    }
    errno = saved;
}

void DrainWakes() {
    char bytes[64];
    while (WakeRead >= 0 && read(WakeRead, bytes, sizeof bytes) > 0) {}
}

}   // namespace

void WatchEndSignals(std::initializer_list<int> signals) {
    if (WakeRead < 0) {
        int ends[2];
        if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
            WakeRead = ends[0];
            WakeWrite = ends[1];
        }
    }
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : signals) sigaction(signal, &action, nullptr);
}

// The wakes first: a signal that comes between the two stays noted, with its byte.
int TakeEndSignal() {
    DrainWakes();
    return SignalCame.exchange(0);
}

int PeekEndSignal() { return SignalCame.load(); }

std::string EndedBySignal(int signal) { return std::string("ended by ") + strsignal(signal); }

int ExitCodeOfSignal(int signal) { return kExitSignalBase + signal; }

Readiness WaitUnlessSignalled(int descriptor, short events, int timeoutMs) {
    for (;;) {
        if (SignalCame.load() != 0) return Readiness::Signalled;
        pollfd waits[2] = {{descriptor, events, 0}, {WakeRead, POLLIN, 0}};   // poll skips a negative one
        const int ready = poll(waits, 2, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return Readiness::Ready;   // the caller's own call then says what is wrong
        if (ready == 0) return Readiness::TimedOut;
        if (waits[1].revents != 0 && SignalCame.load() != 0) return Readiness::Signalled;
        if (waits[1].revents != 0) DrainWakes();   // the byte of a signal already taken
        if (waits[0].revents != 0) return Readiness::Ready;
    }
}
