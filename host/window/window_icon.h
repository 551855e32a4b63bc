// The window's own icon: the desktop icon's letter, cut from the backdrop by
// tools/make_icons at build time and built into the program, so the window manager
// shows it (on X11 as _NET_WM_ICON) with no icon theme installed. The screen sets it
// on each window it opens.
#pragma once
#include <cstdint>

struct SDL_Window;

constexpr int kWindowIconSize = 64;

// Rows top first, each pixel red, green, blue, alpha (not premultiplied).
extern const uint8_t kWindowIcon[kWindowIconSize * kWindowIconSize * 4];

// Gives `window` the program's icon.
void SetWindowIcon(SDL_Window* window);
