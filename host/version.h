// What --version prints for each program, as GNU programs do: the name and version,
// the copyright line and the licence, with the console font's own named beside it.
#pragma once

// Writes it to standard output; `version` is the project's (KX_VERSION).
void PrintVersion(const char* program, const char* version);
