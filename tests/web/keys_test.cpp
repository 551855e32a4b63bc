// Which of the browser's keys reach the PC as what, and what a tapped line stands for.
#include "host/web/keys.h"
#include <gtest/gtest.h>
#include <optional>

namespace {

struct BrowserKeyCase {
    const char* name;   // KeyboardEvent.key
    int modifiers;
    std::optional<Key> key;
};

constexpr int kNone = 0;

TEST(PageKeys, BrowserKeysAsAPcKeyboardGivesThem) {
    // clang-format off
    const BrowserKeyCase cases[] = {
        {"F1", kNone, Key{0x3B, 0}},
        {"F4", kNone, Key{0x3E, 0}},
        {"F10", kNone, Key{0x44, 0}},
        {"Escape", kNone, Key{0x01, 27}},
        {"Enter", kNone, Key{0x1C, 13}},
        {"Backspace", kNone, Key{0x0E, 8}},
        {"ArrowUp", kNone, Key{0x48, 0}},
        {"ArrowLeft", kNone, Key{0x4B, 0}},
        {"Home", kNone, Key{0x47, 0}},
        {"Delete", kNone, Key{0x53, 0}},
        {"PageDown", kNone, Key{0x51, 0}},
        {"+", kNone, Key{0x0D, '+'}},              // the keypad's + too, on any layout
        {"+", kBrowserShift, Key{0x0D, '+'}},      // typed with Shift on a US keyboard
        {"4", kNone, Key{0x05, '4'}},
        {" ", kNone, Key{0x39, ' '}},
        {"A", kBrowserShift, Key{0x1E, 'A'}},
        {"@", kBrowserCtrl | kBrowserAlt, Key{0x03, '@'}},   // AltGr on a German layout
        {"\xC3\xA4", kNone, Key{0, 0x84}},         // a-umlaut, in code page 437
    };
    // clang-format on
    for (const BrowserKeyCase& c : cases) {
        const std::optional<Key> key = PcKeyForBrowserKey(c.name, c.modifiers);
        ASSERT_TRUE(key.has_value()) << c.name;
        EXPECT_EQ(key->scan, c.key->scan) << c.name;
        EXPECT_EQ(key->ascii, c.key->ascii) << c.name;
    }
}

TEST(PageKeys, TheBrowserKeepsShortcutsAndKeysThePcLacks) {
    // clang-format off
    const BrowserKeyCase cases[] = {
        {"F11", kNone, {}},                    // fullscreen
        {"F12", kNone, {}},                    // the developer tools
        {"F0", kNone, {}},
        {"F01", kNone, {}},
        {"F5", kBrowserCtrl, {}},              // reload, bypassing the cache
        {"F4", kBrowserShift, {}},             // the PC would send Shift+F4's own code
        {"F4", kBrowserAlt, {}},
        {"Enter", kBrowserAlt, {}},
        {"ArrowLeft", kBrowserAlt, {}},        // back
        {"r", kBrowserCtrl, {}},
        {"c", kBrowserMeta, {}},
        {"Tab", kNone, {}},                    // moves the focus
        {"Shift", kBrowserShift, {}},
        {"Dead", kNone, {}},                   // half of an accented character
        {"Unidentified", kNone, {}},
        {"\xE2\x82\xAC", kNone, {}},           // the euro sign: not in code page 437
        {"", kNone, {}},
    };
    // clang-format on
    for (const BrowserKeyCase& c : cases) {
        EXPECT_FALSE(PcKeyForBrowserKey(c.name, c.modifiers).has_value()) << c.name << " " << c.modifiers;
    }
}

struct LineCase {
    const char* line;
    std::optional<Key> key;
};

TEST(PageKeys, ATappedMenuLinePicksItsKey) {
    const LineCase cases[] = {
        {"F1 -PC Speaker     (10000 kHz)", Key{0x3B, 0}},
        {"F9 -PC Speaker     (????? kHz)", Key{0x43, 0}},
        {"F10-SoundBlaster   (????? kHz)", Key{0x44, 0}},
        {"ESC-No Sound", Key{0x01, 27}},
        {"KRET\xADX Intro", {}},
        {"------------", {}},
        {"Press F1-F10 or ESC...", {}},
        {"Enter Sample-Frequence (<=44000 kHz): ", {}},
        {"F", {}},
        {"F11-", {}},
        {"F100", {}},
        {"", {}},
    };
    for (const LineCase& c : cases) {
        const std::optional<Key> key = KeyForTappedLine(c.line);
        ASSERT_EQ(key.has_value(), c.key.has_value()) << c.line;
        if (!key) continue;
        EXPECT_EQ(key->scan, c.key->scan) << c.line;
        EXPECT_EQ(key->ascii, c.key->ascii) << c.line;
    }
}

TEST(PageKeys, OnlyTheTypedRatesAskForTyping) {
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(KeyAsksForTyping(KeyF(n)), n >= 9) << "F" << n;
    EXPECT_FALSE(KeyAsksForTyping(kKeyEsc));
    EXPECT_FALSE(KeyAsksForTyping(Key{0x43, 'C'}));   // a character, not F9
}

}   // namespace
