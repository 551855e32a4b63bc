// Browser key names and tapped lines as PC keys.
#include "host/web/keys.h"

#include "driver/sound_menu.h"
#include "host/typed_text.h"

namespace {

struct NamedKey {
    std::string_view name;
    Key key;
};

// KeyboardEvent.key names of the keys the PC has besides F1..F10 and the characters.
// The keypad gives these names with Num Lock off, and digits with it on.
// clang-format off
constexpr NamedKey kNamedKeys[] = {
    {"Escape", kKeyEsc},       {"Enter", kKeyEnter},       {"Backspace", kKeyBackspace},
    {"ArrowUp", kKeyUp},       {"ArrowDown", kKeyDown},    {"ArrowLeft", kKeyLeft},
    {"ArrowRight", kKeyRight}, {"Home", kKeyHome},         {"End", kKeyEnd},
    {"Insert", kKeyInsert},    {"Delete", kKeyDelete},     {"PageUp", kKeyPageUp},
    {"PageDown", kKeyPageDown},
};
// clang-format on

std::optional<Key> NamedPcKey(std::string_view name) {
    if (const std::optional<Key> key = FunctionKeyNamed(name)) return key;
    for (const NamedKey& named : kNamedKeys) {
        if (named.name == name) return named.key;
    }
    return std::nullopt;
}

// A character key: one character, and no modifier that makes it a shortcut.
std::optional<Key> CharacterPcKey(std::string_view name, int modifiers) {
    const bool altGr = (modifiers & kBrowserCtrl) && (modifiers & kBrowserAlt);
    if (!altGr && (modifiers & (kBrowserCtrl | kBrowserAlt | kBrowserMeta))) return std::nullopt;
    const std::vector<Key> keys = KeysForText(name);
    if (keys.size() != 1) return std::nullopt;   // a name, or nothing the PC types
    return keys.front();
}

}   // namespace

std::optional<Key> PcKeyForBrowserKey(std::string_view name, int modifiers) {
    if (const std::optional<Key> key = NamedPcKey(name)) {
        if (modifiers & (kBrowserCtrl | kBrowserAlt | kBrowserMeta)) return std::nullopt;
        if ((modifiers & kBrowserShift) && FunctionKeyNamed(name)) return std::nullopt;
        return key;
    }
    return CharacterPcKey(name, modifiers);
}

std::optional<Key> KeyForTappedLine(std::string_view line) {
    for (const MenuKey& menuKey : SoundMenuKeys()) {
        if (line.starts_with(menuKey.line)) return menuKey.key;
    }
    return std::nullopt;
}

bool KeyAsksForTyping(Key key) { return MenuKeyAsksForRate(key); }
