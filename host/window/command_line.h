// kretox-intro's command line. Two exact words are the program's own; anything else
// is the intro's, which takes one argument as the module's name, as the original did.
// main asks once, before the window opens.
#pragma once

enum class IntroRequest { RunIntro, PrintUsage, PrintVersion };

// "--help" or "--version" as the only argument; otherwise the intro runs, even for an
// argument that starts with '-' (a module may be called that).
IntroRequest ReadIntroCommandLine(int argc, const char* const* argv);

// The --help text: the module argument, the keys, where the module is looked for.
const char* IntroUsage();
