// kretox-intro: the intro in a window, with the desktop's keyboard and sound.
#include <cstdio>
#include "driver/intro.h"
#include "host/window/command_line.h"
#include "host/version.h"
#include "host/window/host.h"

int main(int argc, char** argv) {
    switch (ReadIntroCommandLine(argc, argv)) {
    case IntroRequest::PrintUsage: std::fputs(IntroUsage(), stdout); return 0;
    case IntroRequest::PrintVersion: PrintVersion("kretox-intro", KX_VERSION); return 0;
    case IntroRequest::RunIntro: break;
    }
    return RunInWindow("KRETOX Intro", IntroMain, argc, argv);
}
