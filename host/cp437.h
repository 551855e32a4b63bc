// Code page 437, the PC's character set, against Unicode: for the text screen that
// stays in the terminal after a run, and for typed characters that are not ASCII.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The character a byte shows on the text screen; 00h and FFh show as blanks.
char32_t Cp437ToUnicode(uint8_t byte);
// The byte that shows `c`, if code page 437 has one.
std::optional<uint8_t> Cp437FromUnicode(char32_t c);

// Bytes in code page 437 as UTF-8.
std::string Cp437ToUtf8(std::string_view bytes);
