// The window as the PC's monitor: one 4:3 area that shows text mode and mode 13h alike,
// letterboxed when the window has another shape, scaled as the user chose (sharp
// bilinear unless nearest).
// All of it runs on the window's (main) thread.
#pragma once
#include <string>
#include "host/frame_image.h"
#include "host/render.h"
#include "host/window/scaler.h"

// Starts SDL's video on the desktop's display and opens the window at a size that
// fits it, up to 1280x960; false with `error` set when there is no display.
bool MonitorOpen(const char* title, Scaling scaling, std::string& error);
void MonitorClose();

// Draws the frame, unless it looks just as the one on screen (then nothing is done).
void MonitorShow(const FrameImage& frame);
// Draws the picture on screen again, after the window was exposed or resized.
void MonitorRedraw();
void MonitorToggleFullscreen();
// The refresh rate of the display the window is on, in Hz, where the window's presents
// wait for its retrace (a renderer with vsync); 0 where they do not (drawing into the
// window's surface) or the window system does not tell the rate (a virtual X server).
double MonitorRetraceHz();
// The display's refresh rate, in Hz, whether or not the presents wait for its retrace;
// 0 where the window system does not tell it.
double MonitorDisplayHz();

// A file descriptor that has something to read when the window system has events for
// the window, once SDL has taken those it had (SDL_PollEvent returned 0): the X
// server's connection. -1 for other video drivers, whose events are then taken at
// least once a frame.
int MonitorEventSource();

// An event the window system sent (SDL_SYSWMEVENT): the server's word that it took a
// picture sent.
union SDL_Event;
void MonitorNote(const SDL_Event& event);

// The picture on screen now, at the PC's resolution; empty before the first frame.
RgbImage MonitorPicture();
