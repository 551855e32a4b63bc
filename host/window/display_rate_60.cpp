// Built only into the benchmark kx_intro_retrace60 (bench/), linked in front of SDL
// (--wrap=SDL_GetCurrentDisplayMode): a virtual X server makes a GL window's presents
// wait for a retrace it feigns at 60 Hz without telling the rate; telling the window
// that rate lets it count its refreshes there.
#include <SDL.h>

extern "C" int __real_SDL_GetCurrentDisplayMode(int display, SDL_DisplayMode* mode);

extern "C" int __wrap_SDL_GetCurrentDisplayMode(int display, SDL_DisplayMode* mode) {
    const int result = __real_SDL_GetCurrentDisplayMode(display, mode);
    if (result == 0 && mode->refresh_rate <= 0) mode->refresh_rate = 60;
    return result;
}
