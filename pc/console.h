// The console library on the text screen at B800h (attribute 07h, scrolling, a cursor)
// and the BIOS keyboard.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

void ConsoleStart();
void ConsoleClear();                        // blank screen, cursor top left
void ConsoleWrite(std::string_view text);   // bytes in code page 437, no line break
void ConsoleWriteLine(std::string_view text);
void ConsoleFlush();

// Waits for a key. An extended key gives 0, and its scan code on the next call.
uint8_t ConsoleReadKey();
bool ConsoleKeyWaiting();

// Reads a line with echo and Backspace editing, as an integer: blanks, control
// characters and empty lines before the number are skipped; then an optional sign
// and decimal digits, or '$' and hexadecimal digits; only the first 32 characters
// of the run count; the rest of the line is discarded. Not an integer, or outside
// the signed 32-bit range: 0.
int32_t ConsoleReadInteger();

void ConsoleTextMode3();

// The 25 rows of the text screen, trailing blanks removed, trailing empty rows dropped.
std::vector<std::string> ConsoleLines();
