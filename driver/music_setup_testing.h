// What tests reach inside the music set-up.
#pragma once
#include <string>

// Exactly one argument (argv[1]) names the module, taken unchanged; with none or
// several, the default name.
std::string ModuleNameFor(int argc, const char* const* argv);
