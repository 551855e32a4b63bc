// The backdrop's motion, all of it done by moving colours between entries of
// WorkPalette: the sky bands flow down, the checkerboard floor comes toward the viewer
// and sways from side to side. Nothing here uploads; the caller does.
// BackdropStep is called once per frame by the loop and the fades, and twelve times by
// a page change.
#pragma once
#include <cstdint>

// Floor: two sets of 5 x 5 cells, set 0 at entries 16..40, set 1 at 41..65.
constexpr int kFloorFirstEntry = 16;
constexpr int kFloorSets = 2;
constexpr int kFloorCells = 5;   // cell rows and cell columns per set
constexpr int kFloorEntries = kFloorSets * kFloorCells * kFloorCells;
// Sky: fifteen entries, one per tile row step.
constexpr int kSkyFirstEntry = 80;
constexpr int kSkyLastEntry = 94;

// Palette entry of cell row r, cell column c in set s.
constexpr int FloorEntry(int set, int row, int column) {
    return kFloorFirstEntry + kFloorCells * kFloorCells * set + kFloorCells * row + column;
}

// Steps since the last sky rotation: 0..2 between steps. The driver sets it to 0 once.
extern int16_t SkyCounter;
// Sway phase: 0.0 before the first step, then a whole number in 1..372.
extern double SwayAngle;
// Sideways travel built up since the last column shift: 0.0 at the start, then 0..20.
extern double SwayOffset;
// Sign of the latest sway value (1 when it was >= 0); set by every SwayFloor.
extern uint8_t SwayRight;

// SkyTick, ScrollFloor, SwayFloor, in that order (declared for tests, one at a time,
// in effects/testing.h).
void BackdropStep();
