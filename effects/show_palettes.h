// The two palettes of the show, which the driver and the effects share for the whole
// run.
#pragma once
#include "screen/palette.h"

// Loaded from the backdrop's palette before the fade-in; moved in place by every
// BackdropStep, dimmed in place by FadeOut, uploaded once per frame.
extern Palette WorkPalette;
// All zeros while the screen is prepared; the buffer of FadeIn's dimmed copies.
extern Palette BlackPalette;
