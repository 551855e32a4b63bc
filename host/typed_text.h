// Typed text as PC keys: what the window's text input and the page's character keys
// put into the BIOS key buffer.
#pragma once
#include <string_view>
#include <vector>
#include "pc/bios_keyboard.h"

// The keys a piece of typed text (UTF-8) stands for, in order: ASCII characters with
// the scan codes of a US keyboard, the rest of code page 437 with none. Characters
// that code page 437 lacks are dropped, and so are broken sequences.
std::vector<Key> KeysForText(std::string_view utf8);
