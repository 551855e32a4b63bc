// The handler only notes the signal; the frame sink acts on it.
#include "host/capture/signals.h"

#include <csignal>

namespace {

// The last end signal that came; 0 while none did.
volatile std::sig_atomic_t SignalCaught = 0;

void Note(int signal) { SignalCaught = signal; }

}  // namespace

void CaptureWatchSignals() {
    std::signal(SIGINT, Note);
    std::signal(SIGTERM, Note);
    std::signal(SIGHUP, Note);
    // A dead ffmpeg shows as a failed write, not as the end of kretox-capture.
    std::signal(SIGPIPE, SIG_IGN);
}

int CaptureSignalCaught() { return SignalCaught; }
