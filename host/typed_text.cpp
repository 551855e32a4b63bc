// Typed text as PC keys, through code page 437.
#include "host/typed_text.h"

#include <charconv>
#include <cstdint>
#include "host/cp437.h"
#include "pc/outside_names.h"

namespace {

constexpr auto kFirstPrintableCode = char32_t(kFirstPrintable);
constexpr auto kLastPrintableCode = char32_t(kLastPrintable);
constexpr int kFunctionKeys = 10;

}   // namespace

std::vector<Key> KeysForText(std::string_view utf8) {
    std::vector<Key> keys;
    for (size_t at = 0; at < utf8.size();) {
        char32_t c = 0;
        const size_t length = Utf8SequenceAt(utf8, at, c);
        // Advancing here by at least one byte keeps the continue below from looping forever.
        at += length == 0 ? 1 : length;   // a broken sequence's bytes type nothing
        if (length == 0) continue;
        // A code below the printable range gives no key, even where Cp437FromUnicode has a byte
        // for it.
        if (c >= kFirstPrintableCode && c <= kLastPrintableCode) {
            keys.push_back(KeyForChar(char(c)));
        } else if (auto byte = Cp437FromUnicode(c); byte && c > kLastPrintableCode) {
            keys.push_back(Key{0, *byte});   // no US key types it: no scan code
        }
    }
    return keys;
}

std::optional<Key> FunctionKeyNamed(std::string_view name) {
    // The size test comes first so that name[1] exists; from_chars alone would accept the zero in
    // "F01".
    if (name.size() < 2 || name[0] != 'F' || name[1] == '0') return std::nullopt;
    int number = 0;
    const auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), number);
    // Turns away "F1x", where parsing stops at the x, and numbers too large for an int; "F-1"
    // parses and falls to the range check.
    if (error != std::errc() || end != name.data() + name.size()) return std::nullopt;
    if (number < 1 || number > kFunctionKeys) return std::nullopt;
    return KeyF(number);
}

// Compares with what KeyF makes, scan code and character both, so the names match
// FunctionKeyNamed's.
std::string FunctionKeyName(Key key) {
    for (int number = 1; number <= kFunctionKeys; ++number) {
        if (KeyF(number).scan == key.scan && KeyF(number).ascii == key.ascii) return "F" + std::to_string(number);
    }
    return "";
}
