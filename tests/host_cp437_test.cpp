// Code page 437 against Unicode: the text screen printed to the terminal.
#include <gtest/gtest.h>
#include <set>
#include "host/cp437.h"

namespace {

TEST(Cp437, KnownBytesPrintAsTheirCharacters) {
    const struct {
        std::string bytes;
        const char* utf8;
    } cases[] = {
        {"KRET\xADX Intro", "KRET\xC2\xA1X Intro"},   // the menu's title
        {"Intro by: Jalvin", "Intro by: Jalvin"},
        {std::string("\x00\xFF", 2), "  "},         // blanks on the screen
        {"\x01\x7F", "\xE2\x98\xBA\xE2\x8C\x82"},   // smiley, house
        {"\xB0\xDB\xE1\xFE", "\xE2\x96\x91\xE2\x96\x88\xC3\x9F\xE2\x96\xA0"},
        {"\x80\x9B\xEC", "\xC3\x87\xC2\xA2\xE2\x88\x9E"},
    };
    for (const auto& c : cases) EXPECT_EQ(Cp437ToUtf8(c.bytes), c.utf8) << c.utf8;
}

TEST(Cp437, EveryShowingByteHasItsOwnCharacterAndBack) {
    std::set<char32_t> seen;
    for (int byte = 0x01; byte <= 0xFE; ++byte) {
        const char32_t c = Cp437ToUnicode(uint8_t(byte));
        EXPECT_NE(uint32_t(c), 0u) << "byte " << byte;
        EXPECT_TRUE(seen.insert(c).second) << "byte " << byte << " repeats U+" << std::hex << uint32_t(c);
        EXPECT_EQ(Cp437FromUnicode(c), uint8_t(byte)) << "byte " << byte;
    }
    EXPECT_EQ(Cp437FromUnicode(U' '), uint8_t(0x20));   // not the blank 00h
    EXPECT_EQ(Cp437FromUnicode(U'\u20AC'), std::nullopt);
}

}   // namespace
