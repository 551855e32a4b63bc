// The steps BackdropStep makes, in its order, for tests that take them one at a time.
#pragma once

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
