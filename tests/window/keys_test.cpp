// Which keys of the window reach the PC, and as what.
#include "host/window/keys.h"
#include <gtest/gtest.h>

namespace {

// A key press with its modifiers and what ReadKeyDown must make of it. The key counts only where
// use is Pc; other rows leave it empty.
struct KeyCase {
    const char* what;
    SDL_Keycode code;
    uint16_t mod;
    KeyUse use;
    Key key;
};

// The fields not set here, the scancode among them, are zero, so the result can rest only on the
// key code and the modifiers.
SDL_Keysym Sym(SDL_Keycode code, uint16_t mod) {
    SDL_Keysym sym{};
    sym.sym = code;
    sym.mod = mod;
    return sym;
}

// Each modifier moves the function keys to ten codes of their own: F1 is 3Bh alone and 54h with
// Shift, F10 is 67h with Ctrl, F3 is 6Ah with Alt. The window keeps some combinations for itself,
// such as Ctrl+F5. Num Lock decides whether keypad 7 acts as Home, 47h, or is left to text input,
// but does not disturb F5 or Page Down.
TEST(WindowKeys, KeyDownsAsAPcKeyboardGivesThem) {
    const KeyCase cases[] = {
        {"F1", SDLK_F1, KMOD_NONE, KeyUse::Pc, {0x3B, 0}},
        {"F10", SDLK_F10, KMOD_NONE, KeyUse::Pc, {0x44, 0}},
        {"F5 with Num Lock", SDLK_F5, KMOD_NUM, KeyUse::Pc, {0x3F, 0}},
        {"Shift+F1", SDLK_F1, KMOD_LSHIFT, KeyUse::Pc, {0x54, 0}},
        {"Ctrl+F10", SDLK_F10, KMOD_RCTRL, KeyUse::Pc, {0x67, 0}},
        {"Alt+F3", SDLK_F3, KMOD_LALT, KeyUse::Pc, {0x6A, 0}},
        {"Esc", SDLK_ESCAPE, KMOD_NONE, KeyUse::Pc, {0x01, 27}},
        {"Enter", SDLK_RETURN, KMOD_NONE, KeyUse::Pc, {0x1C, 13}},
        {"keypad Enter", SDLK_KP_ENTER, KMOD_NUM, KeyUse::Pc, {0x1C, 13}},
        {"Backspace", SDLK_BACKSPACE, KMOD_NONE, KeyUse::Pc, {0x0E, 8}},
        {"Tab", SDLK_TAB, KMOD_NONE, KeyUse::Pc, {0x0F, 9}},
        {"Up", SDLK_UP, KMOD_NONE, KeyUse::Pc, {0x48, 0}},
        {"Page Down", SDLK_PAGEDOWN, KMOD_NUM, KeyUse::Pc, {0x51, 0}},
        {"Delete", SDLK_DELETE, KMOD_NONE, KeyUse::Pc, {0x53, 0}},
        {"keypad 7, Num Lock off", SDLK_KP_7, KMOD_NONE, KeyUse::Pc, {0x47, 0}},
        {"keypad period, Num Lock off", SDLK_KP_PERIOD, KMOD_NONE, KeyUse::Pc, {0x53, 0}},
        {"Ctrl+C", SDLK_c, KMOD_LCTRL, KeyUse::Pc, {0x2E, 3}},
        {"Alt+Enter", SDLK_RETURN, KMOD_LALT, KeyUse::ToggleFullscreen, {}},
        {"Alt+keypad Enter", SDLK_KP_ENTER, KMOD_RALT, KeyUse::ToggleFullscreen, {}},
        {"Ctrl+F5", SDLK_F5, KMOD_LCTRL, KeyUse::SavePicture, {}},
        // Typed as text, not here:
        {"keypad 7, Num Lock on", SDLK_KP_7, KMOD_NUM, KeyUse::None, {}},
        {"a", SDLK_a, KMOD_NONE, KeyUse::None, {}},
        {"Shift+a", SDLK_a, KMOD_LSHIFT, KeyUse::None, {}},
        // A modifier alone puts nothing in the buffer:
        {"Shift", SDLK_LSHIFT, KMOD_LSHIFT, KeyUse::None, {}},
        {"Ctrl", SDLK_RCTRL, KMOD_RCTRL, KeyUse::None, {}},
        {"Alt", SDLK_LALT, KMOD_LALT, KeyUse::None, {}},
        {"Caps Lock", SDLK_CAPSLOCK, KMOD_CAPS, KeyUse::None, {}},
    };
    for (const KeyCase& c : cases) {
        const KeyDown down = ReadKeyDown(Sym(c.code, c.mod));
        // Cast to int so that a failure shows plain numbers for the enum.
        EXPECT_EQ(int(down.use), int(c.use)) << c.what;
        if (c.use == KeyUse::Pc) {
            EXPECT_EQ(down.key.scan, c.key.scan) << c.what;
            EXPECT_EQ(down.key.ascii, c.key.ascii) << c.what;
        }
    }
}

}   // namespace
