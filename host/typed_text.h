// Typed text as PC keys: what the window's text input and the page's character keys
// put into the BIOS key buffer; and the function keys by name, as kretox-capture's key
// scripts and the page's browser keys and menu lines name them.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "pc/bios_keyboard.h"

// The keys a piece of typed text (UTF-8) stands for, in order: ASCII characters with
// the scan codes of a US keyboard, the rest of code page 437 with none. Characters
// that code page 437 lacks are dropped, and so are broken sequences.
std::vector<Key> KeysForText(std::string_view utf8);

// The function key "F1".."F10" names, written just so (no leading zero, sign or blank).
std::optional<Key> FunctionKeyNamed(std::string_view name);
// The name FunctionKeyNamed reads for a function key; empty for another key.
std::string FunctionKeyName(Key key);
