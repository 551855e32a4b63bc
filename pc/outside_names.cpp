/*
 * Walks text one UTF-8 sequence at a time and builds a printable copy of it. Utf8SequenceAt
 * decodes and checks each sequence, and its length decides whether PrintableName copies, doubles
 * or escapes the bytes. PrintableValue uses the same decoder to find where to cut before it hands
 * the kept part to PrintableName. Nothing is kept between calls.
 */
#include "pc/outside_names.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr uint8_t kDelete = 0x7F;
constexpr char32_t kFirstC1 = 0x80, kLastC1 = 0x9F;
constexpr char32_t kFirstSurrogate = 0xD800, kLastSurrogate = 0xDFFF;
constexpr char32_t kLastCodePoint = 0x10FFFF;

bool IsControl(char32_t c) { return c < 0x20 || c == kDelete || (c >= kFirstC1 && c <= kLastC1); }

void AppendEscaped(std::string& out, std::string_view bytes) {
    for (char byte : bytes) {
        // The casts below matter where char is signed: a byte such as 9Bh would otherwise be
        // negative and index outside kHexDigits.
        out += "\\x";
        out += kHexDigits[uint8_t(byte) >> 4];
        out += kHexDigits[uint8_t(byte) & 0x0F];
    }
}

}   // namespace

std::string PrintableName(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const size_t length = Utf8SequenceAt(text, at, c);
        if (length == 0) {
            AppendEscaped(out, text.substr(at, 1));
            // Step over one byte only, so that a good character after a broken lead survives: E2
            // 41 becomes \xE2 and then A.
            ++at;
            continue;
        }
        if (c == '\\') {
            out += "\\\\";
        } else if (IsControl(c)) {
            AppendEscaped(out, text.substr(at, length));
        } else {
            out += text.substr(at, length);
        }
        at += length;
    }
    return out;
}

std::string PrintableValue(std::string_view text) {
    if (text.size() <= kShownValueBytes) return PrintableName(text);
    size_t kept = 0;
    for (char32_t c = 0; kept < kShownValueBytes;) {
        // A broken byte counts as 1, as in PrintableName, which also keeps the loop moving.
        const size_t length = std::max<size_t>(Utf8SequenceAt(text, kept, c), 1);
        // A three-byte character at 98 would end at 101, so 98 bytes are kept. The limit is on
        // input bytes; escapes can make the printed text longer.
        if (kept + length > kShownValueBytes) break;
        kept += length;
    }
    return PrintableName(text.substr(0, kept)) + "... (" + std::to_string(text.size()) + " bytes)";
}

size_t Utf8SequenceAt(std::string_view text, size_t at, char32_t& c) {
    const auto lead = uint8_t(text[at]);
    size_t length = 0;
    char32_t lowest = 0;
    if (lead < 0x80) {
        c = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F, lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F, lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, lowest = 0x10000;
    } else {
        return 0;
    }
    // Checked before the loop reads the continuation bytes, which could otherwise run past the
    // end.
    if (at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        const auto next = uint8_t(text[at + i]);
        if ((next & 0xC0) != 0x80) return 0;
        c = (c << 6) | (next & 0x3F);
    }
    // Needs the whole value: E0 80 80 decodes to 0, below 800h, and F4 90 80 80 to 110000h. On
    // these failures c has already been changed, so callers must go by the length.
    if (c < lowest || c > kLastCodePoint || (c >= kFirstSurrogate && c <= kLastSurrogate)) return 0;
    return length;
}
