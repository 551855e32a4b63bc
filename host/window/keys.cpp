/*
 * Turns an SDL key press into a PC key or a window command by trying cases in a fixed order, the
 * first match winning. Enter, F1 to F10 and a few single keys come first, then the cursor keys,
 * then Ctrl with a letter. The two optional-returning helpers give nullopt to pass a key on, and a
 * key that no case claims ends as KeyUse::None.
 */
#include "host/window/keys.h"

#include <optional>

namespace {

// With Shift, Ctrl or Alt held the PC reports F1..F10 under scan codes of their own.
constexpr uint8_t kScanShiftF1 = 0x54;
constexpr uint8_t kScanCtrlF1 = 0x5E;
constexpr uint8_t kScanAltF1 = 0x68;
constexpr int kPictureKey = 5;   // Ctrl+F5

constexpr uint8_t kControlMask = 0x1F;   // Ctrl+letter types the letter's control code

bool IsEnter(SDL_Keycode code) { return code == SDLK_RETURN || code == SDLK_KP_ENTER; }

KeyDown ToPc(Key key) { return KeyDown{KeyUse::Pc, key}; }

KeyDown FunctionKey(int n, uint16_t mod) {
    // Tested before any scan code is chosen, so Ctrl+F5 stays with the window even when Alt or
    // Shift is also held.
    if ((mod & KMOD_CTRL) && n == kPictureKey) return KeyDown{KeyUse::SavePicture, {}};
    uint8_t first = kScanF1;
    // With several modifiers held, Alt wins over Ctrl and Ctrl over Shift.
    if (mod & KMOD_ALT) first = kScanAltF1;
    else if (mod & KMOD_CTRL) first = kScanCtrlF1;
    else if (mod & KMOD_SHIFT) first = kScanShiftF1;
    // n counts from 1, so Ctrl+F3 gives 0x5E + 3 - 1 = 0x60.
    return ToPc(Key{uint8_t(first + n - 1), 0});
}

// The grey cursor block, and the keypad when Num Lock is off.
std::optional<Key> CursorKey(SDL_Keycode code, uint16_t mod) {
    const bool keypadMoves = !(mod & KMOD_NUM);
    switch (code) {
    case SDLK_UP: return kKeyUp;
    case SDLK_DOWN: return kKeyDown;
    case SDLK_LEFT: return kKeyLeft;
    case SDLK_RIGHT: return kKeyRight;
    case SDLK_HOME: return kKeyHome;
    case SDLK_END: return kKeyEnd;
    case SDLK_INSERT: return kKeyInsert;
    case SDLK_DELETE: return kKeyDelete;
    case SDLK_PAGEUP: return kKeyPageUp;
    case SDLK_PAGEDOWN: return kKeyPageDown;
    default: break;
    }
    // With Num Lock on, the keypad's digits are left to arrive as text.
    if (!keypadMoves) return std::nullopt;
    switch (code) {
    case SDLK_KP_8: return kKeyUp;
    case SDLK_KP_2: return kKeyDown;
    case SDLK_KP_4: return kKeyLeft;
    case SDLK_KP_6: return kKeyRight;
    case SDLK_KP_7: return kKeyHome;
    case SDLK_KP_1: return kKeyEnd;
    case SDLK_KP_0: return kKeyInsert;
    case SDLK_KP_PERIOD: return kKeyDelete;
    case SDLK_KP_9: return kKeyPageUp;
    case SDLK_KP_3: return kKeyPageDown;
    default: return std::nullopt;
    }
}

// Ctrl with a letter types no text, but a PC still delivers its control code.
std::optional<Key> ControlLetter(SDL_Keycode code, uint16_t mod) {
    if (!(mod & KMOD_CTRL) || (mod & KMOD_ALT) || code < SDLK_a || code > SDLK_z) return std::nullopt;
    const char letter = char(code);
    // Ctrl+C: 'c' is 0x63, and the mask leaves 3, under the letter's own scan code.
    return Key{KeyForChar(letter).scan, uint8_t(letter & kControlMask)};
}

}   // namespace

KeyDown ReadKeyDown(const SDL_Keysym& keysym) {
    const SDL_Keycode code = keysym.sym;
    const uint16_t mod = keysym.mod;
    if (IsEnter(code)) {
        if (mod & KMOD_ALT) return KeyDown{KeyUse::ToggleFullscreen, {}};
        return ToPc(kKeyEnter);
    }
    if (code >= SDLK_F1 && code <= SDLK_F10) return FunctionKey(int(code - SDLK_F1) + 1, mod);
    if (code == SDLK_ESCAPE) return ToPc(kKeyEsc);
    if (code == SDLK_BACKSPACE) return ToPc(kKeyBackspace);
    if (code == SDLK_TAB) return ToPc(kKeyTab);
    if (auto key = CursorKey(code, mod)) return ToPc(*key);
    if (auto key = ControlLetter(code, mod)) return ToPc(*key);
    return KeyDown{};
}
