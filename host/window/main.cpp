// kretox-intro: the intro in a window, with the desktop's keyboard and sound.
#include "driver/intro.h"
#include "host/window/host.h"

int main(int argc, char** argv) { return RunInWindow("KRETOX Intro", IntroMain, argc, argv); }
