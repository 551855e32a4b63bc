#include "host/window/display_loss.h"

#include <SDL.h>
#include <dlfcn.h>
#include <cstring>

namespace {

DisplayLost Lost = nullptr;

// Xlib's handler type, int (*)(Display*), without Xlib's headers: SDL loads the
// library itself, and the display is of no use once it is lost.
using IoErrorHandler = int (*)(void* display);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler handler);

int TellLoss(void*) {
    if (Lost != nullptr) Lost();
    return 0;   // not reached: Lost never returns
}

}   // namespace

void OnDisplayLoss(DisplayLost lost) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
    // The copy of libX11 SDL has loaded: RTLD_NOLOAD never loads another.
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr) return;
    if (auto set = reinterpret_cast<SetIoErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"))) {
        Lost = lost;
        set(TellLoss);
    }
}
