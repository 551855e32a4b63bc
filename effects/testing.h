// What tests reach inside the effects.
#pragma once
#include <cstdint>
#include "screen/palette.h"

// The steps BackdropStep makes, in its order, for tests that take them one at a time.
// Counts a step; every third rotates the sky entries by one (94 wraps to 80).
void SkyTick();
// Every floor colour moves one cell row nearer; row 4 enters row 0 of the other set.
void ScrollFloor();
// Advances the sway and, once enough travel has built up, shifts the floor a column.
void SwayFloor();
// The column shifts SwayFloor makes: column 4 (right) or column 0 (left) enters the
// other set at the opposite edge.
void ShiftFloorRight();
void ShiftFloorLeft();

// The fades: `to` := `from` with every byte lowered by `amount`, not below 0.
void DimPalette(const Palette& from, Palette& to, uint8_t amount);

// The change TickPages makes: replaces the lines of `from` by those of `to`, line by
// line, each erasure and each drawing preceded by a BackdropStep uploaded at once,
// without waiting for the retrace.
void ChangePage(uint16_t from, uint16_t to);
