// The browser's keyboard and pointer as the PC's keyboard: which key events of the page
// reach the intro as what key, and what a tap on the text screen stands for. Pure: the
// page's script passes only what its events say.
#pragma once
#include <optional>
#include <string_view>
#include "pc/bios_keyboard.h"

// KeyboardEvent's modifier flags, as the script packs them.
constexpr int kBrowserShift = 1;
constexpr int kBrowserCtrl = 2;
constexpr int kBrowserAlt = 4;
constexpr int kBrowserMeta = 8;

// The key a key going down gives the PC, if it gives one; the page then keeps it from
// the browser (F1 help, F5 reload, F3 find...). `name` is KeyboardEvent.key: a key's
// name ("F5", "ArrowUp", "Escape") or the character it types. Keys held with Ctrl, Alt
// or Meta stay the browser's, except characters typed with AltGr (Ctrl+Alt).
std::optional<Key> PcKeyForBrowserKey(std::string_view name, int modifiers);

// A tap on one of the menu's lines that name a key ("F4 -SoundBlaster ...", "ESC-No
// Sound") stands for that key. `line` is the tapped line's code page 437 bytes.
std::optional<Key> KeyForTappedLine(std::string_view line);

// Whether the intro asks for typing after the key: a typed rate (F9, F10), which a
// page without a keyboard cannot give.
bool KeyAsksForTyping(Key key);
