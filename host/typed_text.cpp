// Typed text as PC keys, through code page 437.
#include "host/typed_text.h"

#include <cstdint>
#include "host/cp437.h"

namespace {

constexpr auto kFirstPrintableCode = char32_t(kFirstPrintable);
constexpr auto kLastPrintableCode = char32_t(kLastPrintable);

// Decodes one UTF-8 sequence at `at`, moving past it; U+FFFD for a broken one.
char32_t NextCodePoint(std::string_view text, size_t& at) {
    const auto lead = uint8_t(text[at++]);
    int more = 0;
    char32_t c = lead;
    if (lead >= 0xF0) {
        more = 3;
        c = lead & 0x07;
    } else if (lead >= 0xE0) {
        more = 2;
        c = lead & 0x0F;
    } else if (lead >= 0xC0) {
        more = 1;
        c = lead & 0x1F;
    } else if (lead >= 0x80) return U'\uFFFD';
    for (; more > 0; --more) {
        if (at >= text.size() || (uint8_t(text[at]) & 0xC0) != 0x80) return U'\uFFFD';
        c = (c << 6) | (uint8_t(text[at++]) & 0x3F);
    }
    return c;
}

}   // namespace

std::vector<Key> KeysForText(std::string_view utf8) {
    std::vector<Key> keys;
    size_t at = 0;
    while (at < utf8.size()) {
        const char32_t c = NextCodePoint(utf8, at);
        if (c >= kFirstPrintableCode && c <= kLastPrintableCode) {
            keys.push_back(KeyForChar(char(c)));
        } else if (auto byte = Cp437FromUnicode(c); byte && c > kLastPrintableCode) {
            keys.push_back(Key{0, *byte});   // no US key types it: no scan code
        }
    }
    return keys;
}
