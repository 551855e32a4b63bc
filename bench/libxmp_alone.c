/* libxmp alone on a module: SECONDS of it rendered at RATE Hz, mono, 16 bits, with the
 * settings the intro's mixer gives it (ProTracker mode, nearest sampling, no mixing of
 * the channels across, no effects), a 70th of a second at a time, and thrown away. The
 * floor a capture of the same length stands beside (bench/capture_against_libxmp.sh).
 *   kx_libxmp_alone MODULE [SECONDS [RATE]] */
#include <stdio.h>
#include <stdlib.h>
#include <xmp.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s MODULE [SECONDS [RATE]]\n", argv[0]);
        return 2;
    }
    const long seconds = argc > 2 ? atol(argv[2]) : 600;
    const int rate = argc > 3 ? atoi(argv[3]) : 20000;
    xmp_context context = xmp_create_context();
    if (xmp_load_module(context, argv[1]) != 0 || xmp_start_player(context, rate, XMP_FORMAT_MONO) != 0) {
        fprintf(stderr, "%s: cannot play %s\n", argv[0], argv[1]);
        return 1;
    }
    xmp_set_player(context, XMP_PLAYER_MODE, XMP_MODE_PROTRACKER);
    xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_NEAREST);
    xmp_set_player(context, XMP_PLAYER_MIX, 0);
    xmp_set_player(context, XMP_PLAYER_DSP, 0);
    enum { kChunksPerSecond = 70 };
    const int chunk = rate / kChunksPerSecond;
    short* samples = malloc(sizeof(short) * (size_t)chunk);
    long sum = 0;
    for (long made = 0; made < seconds * rate; made += chunk) {
        xmp_play_buffer(context, samples, chunk * (int)sizeof(short), 0);
        sum += samples[chunk / 2];
    }
    printf("%ld\n", sum);   /* so that nothing is optimised away */
    free(samples);
    xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);
    return 0;
}
