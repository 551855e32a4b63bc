// Built only into the benchmark kx_intro_undrawn (bench/), linked in front of SDL and
// Xlib's shared memory extension (--wrap=SDL_LockSurface,--wrap=XShmQueryExtension):
// the window shares no picture with the X server and never locks SDL's surface, so
// nothing is drawn or sent, and what the program takes beside the drawing can be measured.
#include <SDL.h>

extern "C" int __wrap_SDL_LockSurface(SDL_Surface*) { return -1; }
extern "C" int __wrap_XShmQueryExtension(void*) { return 0; }
