// The ten pages of text shown over the moving backdrop, six lines each, changed line
// by line every 151 passes of the frame loop.
// DrawFirstPage once before the fade-in; after it the driver sets PageTimer and
// CurrentPage to 0 and calls TickPages at the start of every pass of the loop.
#pragma once
#include <cstdint>
#include <string_view>

constexpr int kPageCount = 10;
constexpr int kPageLines = 6;              // numbered 1..6
constexpr int16_t kPageShowPasses = 150;   // a page changes once the timer exceeds this

// TextPages[p][l - 1] is line l of page p; an empty line is drawn as nothing.
extern const std::string_view TextPages[kPageCount][kPageLines];

// Loop passes since the last page change, 0..151.
extern int16_t PageTimer;
// The page on screen, 0..9.
extern uint16_t CurrentPage;

// Screen row of the top of line l (1..6): rows 73, 93, ..., 173.
constexpr int16_t LineTop(int line) { return int16_t(20 * line + 53); }

// Draws page 0; neither animates nor uploads (the palette is still black).
void DrawFirstPage();
// Counts a pass; the pass that takes the timer past 150 changes to the next page.
void TickPages();
