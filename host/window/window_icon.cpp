#include "host/window/window_icon.h"

#include <SDL.h>

void SetWindowIcon(SDL_Window* window) {
    // SDL copies the pixels into the window manager's property and reads, not writes, them.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(kWindowIcon), kWindowIconSize,
                                                           kWindowIconSize, 32, kWindowIconSize * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;   // a window without its icon still works
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}
