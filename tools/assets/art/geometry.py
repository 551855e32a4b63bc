"""Where the backdrop's regions lie, row by row. The floor and the banks are seen in one
perspective, with a vanishing point on a horizon near row 1."""

WIDTH, HEIGHT = 320, 200

SKY_LAST_ROW = 55
BAND_FIRST_ROW, BAND_LAST_ROW = 56, 61
FLOOR_FIRST_ROW = 62
BANK_LAST_ROW = 97

VANISH_X, HORIZON_Y = 157, 1
CELLS_PER_WIDTH_UNIT = 18       # a cell column is (y - horizon) / 18 pixels wide
CELLS_PER_SQUARE = 5

# The band's far edge: columns 62..254 on row 56, widening to 58..258 on row 61.
BAND_LEFT, BAND_RIGHT, BAND_WIDENING = 62, 254, 4

# The floor's sides run through its far corners (56 and 260 on row 62) to the vanishing point.
FLOOR_LEFT, FLOOR_RIGHT = 56, 260

# First rows of the floor's 39 cell-row bands; band n is cell row n mod 5.
BAND_STARTS = [62, 64, 65, 66, 68, 69, 70, 72, 73, 75, 76, 78, 80, 81, 83, 85, 87, 90, 92,
               94, 97, 100, 103, 106, 109, 112, 116, 120, 124, 129, 134, 139, 145, 151, 158,
               165, 174, 183, 193]


def dark_band_span(y):
    widening = ((y - BAND_FIRST_ROW) * BAND_WIDENING + 2) // (BAND_LAST_ROW - BAND_FIRST_ROW)
    return BAND_LEFT - widening, BAND_RIGHT + widening


def _side(edge_x, y):
    depth = (y - HORIZON_Y) / (FLOOR_FIRST_ROW - HORIZON_Y)
    return round(VANISH_X + (edge_x - VANISH_X) * depth)


def floor_span(y):
    """First and last floor column on a floor row, clipped to the screen."""
    return max(0, _side(FLOOR_LEFT, y)), min(WIDTH - 1, _side(FLOOR_RIGHT, y))


def open_span(y):
    """The columns between the two banks on a row of the band or the floor."""
    return dark_band_span(y) if y < FLOOR_FIRST_ROW else floor_span(y)


def perspective_u(x, y):
    """Across-position of a pixel's centre in cell columns, 0 at the vanishing point."""
    return (x + 0.5 - VANISH_X) * CELLS_PER_WIDTH_UNIT / (y - HORIZON_Y)


def band_of_row(y):
    n = 0
    while n + 1 < len(BAND_STARTS) and BAND_STARTS[n + 1] <= y:
        n += 1
    return n
