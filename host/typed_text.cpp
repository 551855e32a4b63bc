// Typed text as PC keys, through code page 437.
#include "host/typed_text.h"

#include <cstdint>
#include "host/cp437.h"
#include "pc/outside_names.h"

namespace {

constexpr auto kFirstPrintableCode = char32_t(kFirstPrintable);
constexpr auto kLastPrintableCode = char32_t(kLastPrintable);

}   // namespace

std::vector<Key> KeysForText(std::string_view utf8) {
    std::vector<Key> keys;
    for (size_t at = 0; at < utf8.size();) {
        char32_t c = 0;
        const size_t length = Utf8SequenceAt(utf8, at, c);
        at += length == 0 ? 1 : length;   // a broken sequence's bytes type nothing
        if (length == 0) continue;
        if (c >= kFirstPrintableCode && c <= kLastPrintableCode) {
            keys.push_back(KeyForChar(char(c)));
        } else if (auto byte = Cp437FromUnicode(c); byte && c > kLastPrintableCode) {
            keys.push_back(Key{0, *byte});   // no US key types it: no scan code
        }
    }
    return keys;
}
