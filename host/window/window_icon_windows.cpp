// The program carries its icon as a resource (icon_windows.rc), which SDL gives every
// window it opens.
#include "host/window/window_icon.h"

void SetWindowIcon(SDL_Window*) {}
