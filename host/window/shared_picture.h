// The window's picture in memory it shares with the X server, sent without waiting for
// the server to take it: SDL's own window surface waits for the server's reply to each
// picture (XSync), a second wake of the window's thread every frame. Here the server
// says when it took a picture by an event, which the window reads when it next wakes
// (a frame on); it waits for it only when it would draw into the picture before that
// came. Where this cannot be had (not X11, no shared memory with the server, another
// system), the window draws into SDL's surface.
#pragma once
#include <SDL.h>
#include <vector>
#include "host/window/scaler.h"

// After the window is made: true when the window's picture is shared from now on.
bool SharedPictureOpen(SDL_Window* window);
void SharedPictureClose();

// The picture to draw into, at the window's size now (made anew when that changed: the
// scaler then draws it whole), once the server has taken the last one sent. False when
// there is none to be had.
bool SharedPictureTarget(Target& target);
// Sends the rows drawn to the window.
void SharedPictureSend(const std::vector<RowSpan>& spans);
// An event SDL hands on from the window system (SDL_SYSWMEVENT): the server's word
// that it took the picture is noted.
void SharedPictureNote(const SDL_Event& event);
