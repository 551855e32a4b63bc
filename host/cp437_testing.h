// What tests reach inside the code page 437 tables.
#pragma once
#include <cstdint>

// The character a byte shows on the text screen; 00h and FFh show as blanks.
char32_t Cp437ToUnicode(uint8_t byte);
