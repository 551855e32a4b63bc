"""How evenly a screenshot shows the rows of a picture: where each boundary between two
of the picture's rows falls on the screen, measured from the screenshot's pixels.

A boundary is measured where it can be told: in a column whose two rows above it are
one colour and two rows below it another, on a screen column that shows that column
unmixed (the scaling across does not blur it). Around the place the boundary
should have, each screen row counts by how much of the upper colour it shows: the sum
is the boundary's place, to a fraction of a pixel, whether the screen shows it as a
sharp step (repeated rows) or as one mixed row (a linear step)."""
import math


def _pixel(rgb, width, x, y):
    i = 3 * (y * width + x)
    return rgb[i], rgb[i + 1], rgb[i + 2]


def _upper_share(shown, upper, lower):
    """How much of `upper` (against `lower`) the colour `shown` holds, 0 to 1."""
    axis = [u - v for u, v in zip(upper, lower)]
    length = sum(a * a for a in axis)
    share = sum((s - v) * a for s, v, a in zip(shown, lower, axis)) / length
    return min(1.0, max(0.0, share))


MIXED = 0.05   # a share of the next column this small counts as none


def pure_column(x, picture_width, box, canvas_width, smooth):
    """A screen column that shows column x of the picture unmixed, or None: the canvas
    holds the picture enlarged `canvas_width / picture_width` times, and the browser
    scales it to the box linearly when `smooth`, else by repeating pixels."""
    x0, _, box_width, _ = box
    enlarged = canvas_width // picture_width
    first, last = math.ceil(x0 + x * box_width / picture_width), math.floor(x0 + (x + 1) * box_width / picture_width)
    for screen_x in range(first, last):
        if not smooth:
            return screen_x
        at = (screen_x - x0 + 0.5) * canvas_width / box_width - 0.5
        left = math.floor(at)
        share = at - left   # of the canvas column right of `left`
        if (left // enlarged == x or share > 1 - MIXED) and ((left + 1) // enlarged == x or share < MIXED):
            return screen_x
    return None


def boundaries(shot, box, picture, rows, columns):
    """[(column, row, place)]: `row` is the picture's row below the boundary, `place` its
    measured distance from the top of the picture on screen, in screen pixels.

    shot: (width, height, rgb bytes) in device pixels; box: the picture's box on it,
    (x, y, width, height) in device pixels; picture: (width, height, rgba bytes), what
    the screen shows; rows: the picture's rows to look at (what changes, a cursor, is
    left out); columns: {picture column: the screen column that shows it unmixed}."""
    shot_width, shot_height, shot_rgb = shot
    _, y0, _, box_height = box
    width, height, rgba = picture
    down = box_height / height

    def source(x, y):
        i = 4 * (y * width + x)
        return rgba[i], rgba[i + 1], rgba[i + 2]

    found = []
    reach = 1.5 * down - 1   # screen rows either side of the place that show only these four rows
    for x, screen_x in columns.items():
        for y in range(max(2, rows.start), min(rows.stop, height) - 1):
            four = [source(x, y + k) for k in (-2, -1, 0, 1)]
            if four[0] != four[1] or four[2] != four[3] or four[1] == four[2]:
                continue
            expected = y0 + y * down
            first, last = math.ceil(expected - reach), math.floor(expected + reach)
            if first < 0 or last >= shot_height or last <= first:
                continue
            place = first + sum(_upper_share(_pixel(shot_rgb, shot_width, screen_x, sy), four[1], four[2])
                                for sy in range(first, last + 1))
            found.append((x, y, place - y0))
    return found


def row_heights(found):
    """What the boundaries say of the rows, in screen pixels: (the height of a row, from
    the line through all boundaries; the fewest and the most pixels a row takes between
    two boundaries of one column at most three rows apart; the farthest a boundary lies
    from that line)."""
    heights = []
    by_column = {}
    for x, y, place in found:
        by_column.setdefault(x, []).append((y, place))
    for edges in by_column.values():
        edges.sort()
        for (y1, p1), (y2, p2) in zip(edges, edges[1:]):
            if y2 - y1 <= 3:
                heights.append((p2 - p1) / (y2 - y1))
    if len(found) < 2 or not heights:
        return None, None, None, None
    count = len(found)
    mean_y = sum(y for _, y, _ in found) / count
    mean_place = sum(p for _, _, p in found) / count
    spread = sum((y - mean_y) ** 2 for _, y, _ in found)
    height = sum((y - mean_y) * (p - mean_place) for _, y, p in found) / spread
    top = mean_place - height * mean_y
    off = max(abs(p - (top + height * y)) for _, y, p in found)
    return height, min(heights), max(heights), off
