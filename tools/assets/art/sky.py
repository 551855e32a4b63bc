"""The sky: 6 x 6 tiles between black grid lines, each tile's index one step up per tile
row down and per tile towards the middle of a 14-tile period."""

GRID = 7
GRID_LINE = 0
SKY_BASE = 80
PERIOD = 14


def sky_index(x, y):
    if y % GRID == 0 or x % GRID == GRID - 1:
        return GRID_LINE
    j = (x // GRID) % PERIOD
    return SKY_BASE + (y - 1) // GRID + min(j, PERIOD - j)
