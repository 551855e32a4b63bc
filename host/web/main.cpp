// The web page's program: the intro on the page's host.
#include "driver/intro.h"
#include "host/web/host.h"

int main(int argc, char** argv) { return RunInPage<IntroMain>(argc, argv); }
