/*
 * Prints one fixed notice whose only conversions are the two %s on its first line, program and
 * then version; a literal percent sign added to the text must be doubled.
 */
#include "host/version.h"

#include <cstdio>

void PrintVersion(const char* program, const char* version) {
    std::printf(
        "%s %s\n"
        "Copyright (C) the kretox-intro authors\n"
        "License: MIT. The built-in console font keeps its own licence:\n"
        "Copyright (C) 2000, 2001 Dmitry Bolkhovityanov. Both licences are in the\n"
        "LICENSE file, and in share/doc/kretox-intro/copyright where installed.\n"
        "This is free software: you are free to change and redistribute it.\n"
        "There is NO WARRANTY, to the extent permitted by law.\n",
        program, version);
}
