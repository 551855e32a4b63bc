// kretox-capture: the intro on a virtual PC, recorded frame by frame.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>
#include "driver/intro.h"
#include "host/capture/options.h"
#include "host/capture/run.h"
#include "host/end_signals.h"
#include "host/version.h"
#include "pc/outside_names.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    CaptureOptions options;
    std::string error;
    if (!ParseCaptureOptions(args, options, error)) {
        std::fprintf(stderr, "kretox-capture: %s (see --help)\n", PrintableName(error).c_str());
        return kExitRunFailed;
    }
    if (options.help) {
        std::fputs(CaptureUsage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        PrintVersion("kretox-capture", KX_VERSION);
        return 0;
    }
    WatchEndSignals({SIGINT, SIGTERM, SIGHUP});
    // A dead ffmpeg shows as a failed write, not as the end of kretox-capture.
    std::signal(SIGPIPE, SIG_IGN);
    return RunCapture(options, IntroMain);
}
