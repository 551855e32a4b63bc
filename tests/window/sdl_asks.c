// Loaded before SDL (LD_PRELOAD) into the window host under test: writes what the
// program asks of SDL for its sound device and for fullscreen, one line per call, to
// the file named by KX_SDL_ASKS, then passes each call on to SDL.
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void Note(const char* format, ...) __attribute__((format(printf, 1, 2)));

static void Note(const char* format, ...) {
    const char* path = getenv("KX_SDL_ASKS");
    FILE* file = path ? fopen(path, "a") : NULL;
    if (file == NULL) return;
    va_list arguments;
    va_start(arguments, format);
    vfprintf(file, format, arguments);
    va_end(arguments);
    fclose(file);
}

// SDL's own function of that name, into `function` (ISO C has no cast from an object
// pointer, as dlsym returns, to a function pointer).
static void FindNext(const char* name, void* function, size_t size) {
    void* found = dlsym(RTLD_NEXT, name);
    memcpy(function, &found, size);
}

SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int capture, const SDL_AudioSpec* desired,
                                      SDL_AudioSpec* obtained, int allowed) {
    Note("audio freq %d format 0x%04x channels %d samples %d changes 0x%x\n", desired->freq, (unsigned)desired->format,
         desired->channels, desired->samples, (unsigned)allowed);
    SDL_AudioDeviceID (*next)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int);
    FindNext("SDL_OpenAudioDevice", &next, sizeof next);
    return next(device, capture, desired, obtained, allowed);
}

int SDL_SetWindowFullscreen(SDL_Window* window, Uint32 flags) {
    Note("fullscreen 0x%08x\n", (unsigned)flags);
    int (*next)(SDL_Window*, Uint32);
    FindNext("SDL_SetWindowFullscreen", &next, sizeof next);
    return next(window, flags);
}

int SDL_SetWindowDisplayMode(SDL_Window* window, const SDL_DisplayMode* mode) {
    Note("display mode %dx%d\n", mode ? mode->w : 0, mode ? mode->h : 0);
    int (*next)(SDL_Window*, const SDL_DisplayMode*);
    FindNext("SDL_SetWindowDisplayMode", &next, sizeof next);
    return next(window, mode);
}
