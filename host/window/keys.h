// The window's keyboard as a PC keyboard: which SDL key events put what into the
// BIOS key buffer, and which keys the window keeps for itself.
#pragma once
#include <SDL.h>
#include <string_view>
#include <vector>
#include "pc/bios_keyboard.h"

enum class KeyUse : uint8_t {
    None,               // nothing for anyone (a modifier alone, a key the PC lacks)
    Pc,                 // `key` goes to the PC
    ToggleFullscreen,   // Alt+Enter
    SavePicture,        // Ctrl+F5
};

struct KeyDown {
    KeyUse use = KeyUse::None;
    Key key{};
};

// A key going down. Printable characters are not among them: they come as text.
KeyDown ReadKeyDown(const SDL_Keysym& keysym);

// The keys a piece of typed text (SDL_TEXTINPUT, UTF-8) stands for, in order.
// Characters that code page 437 lacks are dropped.
std::vector<Key> KeysForText(std::string_view utf8);
