// The window's keyboard as a PC keyboard: which SDL key events put what into the
// BIOS key buffer, and which keys the window keeps for itself.
#pragma once
#include <SDL.h>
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

// A key going down. Printable characters are not among them: they come as text
// (SDL_TEXTINPUT), which host/typed_text.h turns into keys.
KeyDown ReadKeyDown(const SDL_Keysym& keysym);
