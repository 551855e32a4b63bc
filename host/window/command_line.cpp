/*
 * Tells from the argument count and two exact comparisons whether to run the intro or only print,
 * and holds the help text.
 */
#include "host/window/command_line.h"

#include <cstring>

IntroRequest ReadIntroCommandLine(int argc, const char* const* argv) {
    // argc counts the program's name too, so 2 means one argument. "--help kre.rsc" makes it 3 and
    // runs the intro, and with no argument argv[1] is never compared.
    if (argc != 2) return IntroRequest::RunIntro;
    if (std::strcmp(argv[1], "--help") == 0) return IntroRequest::PrintUsage;
    if (std::strcmp(argv[1], "--version") == 0) return IntroRequest::PrintVersion;
    // A near miss such as "-h" or "--Help" ends here and runs the intro.
    return IntroRequest::RunIntro;
}

// The text is a literal, so the caller must not free it. Nothing ties it to the comparisons above:
// a new option needs its line added here by hand.
const char* IntroUsage() {
    return R"(Usage: kretox-intro [MODULE]
       kretox-intro --help | --version
Shows the Kretox intro of 1994 in a window, as a VGA PC showed it: the sound menu,
then the show with the music of MODULE, a ProTracker module (kre.rsc when no module
or more than one is given).

On the menu one key picks the sound:
  F1 / F2     PC speaker at 10000 / 20000 Hz
  F3 / F4     Sound Blaster at 10000 / 20000 Hz
  F5 / F6     D/A converter on the first printer port at 10000 / 20000 Hz
  F7 / F8     Disney Sound Source on the first printer port at 10000 / 20000 Hz
  F9 / F10    PC speaker / Sound Blaster at a rate you type, then Enter
  Esc         the show without sound
  +           skip the intro (exit code 1)
Any key ends the show. The window keeps two keys: Alt+Enter switches fullscreen,
Ctrl+F5 saves the picture as kretox-NNN.png in the current directory.

A relative MODULE not found in the current directory is looked for beside the
program, then in share/kretox-intro of the prefix the program is installed in
(/usr/share/kretox-intro for /usr/bin/kretox-intro).

  --help      print this and exit
  --version   print the version and exit
Any other single argument, even one that starts with '-', is the module's name.
Exit code: 0 after the show, 1 when skipped or ended on the menu, 2 with no display.
See kretox-intro(6).
)";
}
