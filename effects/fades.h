// The show's opening and closing fades. Each frame moves the backdrop one step, fades
// a palette, waits for the retrace and uploads it, so the motion goes on meanwhile.
// The driver calls FadeIn once after the screen preparation (interrupts still off) and
// FadeOut once after the key that ends the show.
#pragma once
#include <cstdint>

#include "screen/palette.h"

constexpr int kFadeStep = 10;       // per frame, on the 0..63 scale of a component
constexpr int kFadeInFrames = 5;    // dimmed by 40, 30, 20, 10, 0
constexpr int kFadeOutFrames = 4;   // 10 lower each frame

// Five frames, each uploading BlackPalette := WorkPalette dimmed; the last shows
// WorkPalette exactly. WorkPalette itself is never dimmed.
void FadeIn();
// Four frames, each dimming WorkPalette in place by 10 and uploading it.
void FadeOut();
