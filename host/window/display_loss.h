// Losing the X display: the server ended, or it closed the connection (xkill, a window
// killed by xdotool or a window manager). Xlib then calls its I/O error handler, whose
// default prints Xlib's own lines and calls exit(): the static destructors run while
// the PC's thread still draws into what they free, or the process hangs in them. The
// window host gives Xlib a handler of its own instead. Other video drivers (Wayland,
// KMSDRM) are left as they are.
#pragma once

// Never returns: neither Xlib nor SDL may be used again, and Xlib ends the process if
// its handler returns.
using DisplayLost = void (*)();

// After the window opened: from now on a lost X display calls `lost`, once, on the
// thread whose Xlib call found it (the window's).
void OnDisplayLoss(DisplayLost lost);
