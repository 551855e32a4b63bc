// The window's frame timeline, kept by no one: what kretox-intro links.
#include "host/window/timeline.h"

void NoteFramePosted(const ShownFrame&) {}
void NoteFrameMoment(FrameMoment, int64_t) {}
