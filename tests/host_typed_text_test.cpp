// Which keys typed text stands for, as the window's text input and the page's
// character keys give it to the PC, and the function keys by name.
#include <gtest/gtest.h>
#include "host/typed_text.h"

namespace {

struct TextCase {
    const char* text;
    std::vector<Key> keys;
};

TEST(TypedText, BecomesCharacterKeys) {
    const TextCase cases[] = {
        {"+", {{0x0D, '+'}}},   // also what the keypad's + types
        {"a", {{0x1E, 'a'}}},
        {"A", {{0x1E, 'A'}}},
        {" ", {{0x39, ' '}}},
        {"12", {{0x02, '1'}, {0x03, '2'}}},
        {"\xC3\xA4", {{0, 0x84}}},   // a-umlaut, as code page 437 has it
        {"\xC2\xA1", {{0, 0xAD}}},   // inverted exclamation mark
        {"\xE2\x82\xAC", {}},        // the euro sign: not in code page 437
        {"\xF0\x9F\x98\x80", {}},    // outside the Basic Multilingual Plane
        {"\xC3", {}},                // a broken sequence
        // Only well-formed UTF-8 types: an overlong '/', a surrogate, a code point past
        // U+10FFFF and a lead byte UTF-8 never has type nothing, and take nothing after them.
        {"a\xC0\xAFz", {{0x1E, 'a'}, {0x2C, 'z'}}},
        {"\xE0\x80\xAF", {}},
        {"\xF0\x80\x80\xAF", {}},
        {"\xED\xA0\x80", {}},
        {"\xF4\x90\x80\x80", {}},
        {"\xF8\x88\x80\x80\xAF", {}},
        {"\xE2\x82z", {{0x2C, 'z'}}},   // cut short by an ASCII character
    };
    for (const TextCase& c : cases) {
        const std::vector<Key> keys = KeysForText(c.text);
        EXPECT_EQ(keys.size(), c.keys.size()) << testing::PrintToString(std::string(c.text));
        if (keys.size() != c.keys.size()) continue;
        for (size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(keys[i].scan, c.keys[i].scan) << c.text << " #" << i;
            EXPECT_EQ(keys[i].ascii, c.keys[i].ascii) << c.text << " #" << i;
        }
    }
}

TEST(FunctionKeyName, IsF1ToF10WrittenJustSo) {
    const std::pair<const char*, int> named[] = {{"F1", 0x3B}, {"F2", 0x3C}, {"F9", 0x43}, {"F10", 0x44}};
    for (auto [name, scan] : named) {
        const std::optional<Key> key = FunctionKeyNamed(name);
        ASSERT_TRUE(key.has_value()) << name;
        EXPECT_EQ(key->scan, scan) << name;
        EXPECT_EQ(key->ascii, 0) << name;
        EXPECT_EQ(FunctionKeyName(Key{uint8_t(scan), 0}), name);
    }
    EXPECT_EQ(FunctionKeyName(kKeyEsc), "");
    EXPECT_EQ(FunctionKeyName(KeyForChar('+')), "");
    for (const char* name : {"", "F", "F0", "F01", "F11", "F100", "F+1", "F-1", "f1", "F1 ", " F1", "F1x", "FF1"}) {
        EXPECT_FALSE(FunctionKeyNamed(name).has_value()) << '"' << name << '"';
    }
}

}   // namespace
