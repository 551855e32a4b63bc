// What tests reach inside the driver.
#pragma once
#include <string>

// The music set-up: exactly one argument (argv[1]) names the module, taken unchanged;
// with none or several, the default name.
std::string ModuleNameFor(int argc, const char* const* argv);

// The screen as the show prepares it under an all-black palette, before the fade-in:
// mode 13h, the glyphs cut from the sheet, the backdrop, page 0, WorkPalette loaded
// and the backdrop motion reset.
void PrepareScreen();
