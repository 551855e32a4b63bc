// Part of every Windows program, before main: standard input, output and error in
// binary, so that a trace or a picture sent there has the bytes it has on Linux, and a
// line ends in "\n" alone as it does there (every console takes it so).
#include <fcntl.h>
#include <io.h>
#include <cstdio>
#include <initializer_list>

namespace {

const bool InBinary = [] {
    for (FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
    return true;
}();

}   // namespace
