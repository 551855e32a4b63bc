// Names and text that come from outside the PC (file names, command-line arguments, the
// text of a message that quotes them, typed text) as they may be printed on the user's
// terminal or read as characters: a name may hold escape sequences that clear the
// screen or retitle the window, a line break that splits a one-line message, or bytes
// that are not UTF-8. The player's messages and every host print names, and read
// UTF-8, by these rules.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// `text` with valid UTF-8 kept as it is, except control characters (C0, DEL, C1), each
// of whose bytes becomes \xHH, as does every byte of a broken sequence; a backslash
// becomes two, so that what is shown reads back unambiguously.
std::string PrintableName(std::string_view text);

// A value from outside with no bound on its length (an environment variable's, say) as
// PrintableName prints it, its first kShownValueBytes bytes only when it is longer
// (never cutting a character), followed by "... (N bytes)".
constexpr size_t kShownValueBytes = 100;
std::string PrintableValue(std::string_view text);

// The length of the well-formed UTF-8 sequence at `at` (before the end of `text`), its
// code point in `c`; 0 when it is broken (a stray or missing continuation, an overlong
// form, a surrogate, a code point past U+10FFFF, a byte UTF-8 never has).
size_t Utf8SequenceAt(std::string_view text, size_t at, char32_t& c);
