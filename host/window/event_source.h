// Where a window's events come from, for a thread that sleeps until they come.
#pragma once
#include <SDL.h>

// A file descriptor that has something to read when the window system has events for
// the window, once SDL has taken those it had (SDL_PollEvent returned 0): the X
// server's connection. -1 for other video drivers.
int EventSourceOf(SDL_Window* window);
