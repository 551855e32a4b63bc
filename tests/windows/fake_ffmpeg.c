/* A stand-in ffmpeg.exe for the Wine tests, which have no real one: it takes in the
 * pictures on its standard input and writes, to the file its last argument names, how
 * many bytes came and its arguments, one a line; the count also goes to the end of the
 * file KX_FAKE_FFMPEG_LOG names. With KX_FAKE_FFMPEG_FAILS set it says so on its
 * standard error and exits with code 3 instead. */
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
    if (getenv("KX_FAKE_FFMPEG_FAILS")) {
        fputs("first line\nthe fake ffmpeg fails as asked\n", stderr);
        return 3;
    }
    long long bytes = 0;
    int piped = 0;
    for (int i = 1; i < argc; ++i) piped |= strcmp(argv[i], "pipe:") == 0;
    if (piped) {
        _setmode(0, _O_BINARY);
        char buffer[65536];
        int got;
        while ((got = _read(0, buffer, sizeof buffer)) > 0) bytes += got;
    }
    const char* log = getenv("KX_FAKE_FFMPEG_LOG");
    FILE* counts = log && piped ? fopen(log, "ab") : NULL;
    if (counts) fprintf(counts, "%lld\n", bytes);
    if (counts) fclose(counts);
    FILE* out = fopen(argv[argc - 1], "wb");
    if (!out) return 1;
    fprintf(out, "bytes %lld\n", bytes);
    for (int i = 1; i < argc; ++i) fprintf(out, "%s\n", argv[i]);
    return fclose(out) == 0 ? 0 : 1;
}
