// Outside names as printed: what a terminal would act on or cannot show is escaped,
// every other character stays as it is.
#include <gtest/gtest.h>

#include <string>
#include "pc/outside_names.h"

namespace {

TEST(OutsideNames, ControlsAndBrokenUtf8AreEscapedTheRestKept) {
    struct Case {
        std::string name, printed;
    };
    const Case cases[] = {
        {"kre.rsc", "kre.rsc"},
        {"dir/song name.mod", "dir/song name.mod"},
        {"", ""},
        // Escape sequences: clear the screen, set the window title, ring the bell.
        {"\x1b[2J\x1b]0;TITLE\x07X", "\\x1B[2J\\x1B]0;TITLE\\x07X"},
        {"two\nlines\r\ttab", "two\\x0Alines\\x0D\\x09tab"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7F"},
        // C1 controls as UTF-8 (U+009B, the one-byte CSI, then "2J"), and that byte alone.
        {"\xc2\x9b\x32J", "\\xC2\\x9B2J"},
        {"\x9b\x32J", "\\x9B2J"},
        // Well-formed UTF-8 of every length stays.
        {"\xc3\xa9t\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x8e\xb5", "\xc3\xa9t\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x8e\xb5"},
        // Broken: a lone continuation, a cut sequence, overlong forms, a surrogate, past U+10FFFF.
        {"a\x80z", "a\\x80z"},
        {"\xe2\x82", "\\xE2\\x82"},
        {"\xe2\x82z", "\\xE2\\x82z"},
        {"\xc0\xaf", "\\xC0\\xAF"},
        {"\xe0\x80\xaf", "\\xE0\\x80\\xAF"},
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},
        {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"\xff\xfe", "\\xFF\\xFE"},
        // A backslash is doubled, so that a name's own "\x41" is not read as 'A'.
        {"a\\x41", "a\\\\x41"},
    };
    for (const Case& c : cases) EXPECT_EQ(PrintableName(c.name), c.printed) << c.printed;
}

// A value of any length is printed by the same rule, its first 100 bytes at most, and
// a character is never cut.
TEST(OutsideNames, LongValuesAreShortenedWholeCharactersKept) {
    const std::string hundred(100, 'v');
    struct Case {
        std::string value, printed;
    };
    std::string threeByte;
    for (int i = 0; i < 40; ++i) threeByte += "\xe2\x82\xac";   // 120 bytes of euro signs
    const Case cases[] = {
        {hundred, hundred},
        {hundred + "w", hundred + "... (101 bytes)"},
        {std::string(100 * 1024, 'A'), std::string(100, 'A') + "... (102400 bytes)"},
        {threeByte, threeByte.substr(0, 99) + "... (120 bytes)"},
        {"\x1b]0;pwned\x07", "\\x1B]0;pwned\\x07"},
        {std::string(99, 'e') + "\x1b[2J", std::string(99, 'e') + "\\x1B... (103 bytes)"},
    };
    for (const Case& c : cases) EXPECT_EQ(PrintableValue(c.value), c.printed) << c.printed.substr(0, 120);
}

}   // namespace
