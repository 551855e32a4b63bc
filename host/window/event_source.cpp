// Apart from the screen: Xlib's headers, which SDL_syswm.h brings, name a type Window.
#include "host/window/event_source.h"

#include <SDL_syswm.h>

int EventSourceOf([[maybe_unused]] SDL_Window* window) {   // unused without X11
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        return ConnectionNumber(info.info.x11.display);
    }
#endif
    return -1;
}
