// What stayed on the DOS screen stays in the terminal: the hosts call this once the
// program has ended, and the text screen's lines are printed to standard output (or to
// `to`, where standard output carries something else).
#pragma once
#include <cstdio>
#include <string>
#include <vector>

// The lines (code page 437 bytes, ConsoleLines) as UTF-8, each ended by a newline, or
// nothing when the PC was left showing mode 13h, which has no text to print.
std::string TextScreenToPrint(const std::vector<std::string>& lines);
// Prints that to `to`.
void PrintTextScreen(const std::vector<std::string>& lines, std::FILE* to = stdout);
