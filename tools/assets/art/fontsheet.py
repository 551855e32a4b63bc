"""The font sheet: 57 glyph cells of 16 x 18 in three bands, shaded in the text greens
with a light-grey highlight across the middle, each with a one-pixel dark-green outline."""
from art.letters import LETTERS, SIGNS
from art.strokes import dot, fill, line, ring, transform

WIDTH, HEIGHT = 320, 200
CELL_W, CELL_H = 16, 18
BAND_TOPS = [1, 19, 38]
LETTER_PEN = 1.6
CENTRE_SHIFT = 0.5              # stroke coordinates name pixel centres

HIGHLIGHT = 78
GREEN_TOP, GREEN_UPPER, GREEN_LOWER, GREEN_DARK = 100, 104, 109, 111
OUTLINE = GREEN_DARK
BAR_TOP, BAR_MIDDLE, BAR_BOTTOM = 6, 8, 10
CORD_PERIOD = 4

# A chrome face: bright green above a two-tone band across the middle (the light grey over
# a dark green line, like a horizon mirrored in the metal), a clearly lighter green than the
# outline below it.
BAND_LIGHT_ROW, BAND_DARK_ROW = 8, 9
UPPER_FACE, LOWER_FACE = GREEN_TOP, GREEN_UPPER

BAND_CHARACTERS = ["ABCDEFGHIJKLMNOPQRS", "TUVWXYZ\x01\x020123456789",
                   "*\"!$:.,\\?-+=[]%()\x03\x04"]

# The four cells no character reaches still get a little art: they are captured too.
ORNAMENTS = {
    "\x01": (1.6, [line((7, 2), (12, 8.5), (7, 15), (2, 8.5), (7, 2))]),
    "\x02": (1.2, [ring(7, 8.5, 5, 6.5), ring(7, 8.5, 1.5, 1.5)]),
    "\x03": (1.6, [line((2, 8.5), (11, 8.5)), line((7, 4), (11.5, 8.5), (7, 13))]),
    "\x04": (3.5, [dot(7, 8.5)]),
}


def _brick():
    """'[' builds the frame round the logo text, so it is a solid block, bevelled and
    banded like the letters."""
    return {(x, y) for x in range(1, CELL_W - 1) for y in range(1, CELL_H - 1)}


def _bar():
    """'"' is repeated as an underline, so its bar runs through the whole cell width."""
    return {(x, y) for x in range(CELL_W) for y in range(BAR_TOP, BAR_BOTTOM + 1)}


def _bar_shade(x, y):
    """A twisted cord: dark strands slant across it every four columns, so the pattern
    runs on unbroken from one glyph into the next; lit along its top."""
    if (x + y) % CORD_PERIOD == 0:
        return GREEN_DARK
    if y == BAR_TOP:
        return HIGHLIGHT
    return GREEN_TOP if y < BAR_MIDDLE else GREEN_UPPER if y < BAR_BOTTOM else GREEN_LOWER


def _body(character):
    if character == "[":
        return _brick()
    if character == '"':
        return _bar()
    if character in LETTERS:
        pen, strokes = LETTER_PEN, LETTERS[character]
    else:
        pen, strokes = SIGNS.get(character) or ORNAMENTS[character]
    return fill(transform(strokes, 1, 1, CENTRE_SHIFT, CENTRE_SHIFT), pen, CELL_W, CELL_H)


def _outline(body):
    ring_pixels = set()
    for x, y in body:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                p = (x + dx, y + dy)
                if p not in body and 0 <= p[0] < CELL_W and 0 <= p[1] < CELL_H:
                    ring_pixels.add(p)
    return ring_pixels


def _shade(body, x, y):
    """The chrome face, bevelled: a one-pixel light edge on the top and left, one step darker
    on the bottom and right. The row just above the band keeps its face colour, so a bar
    through the middle keeps a green top."""
    if y == BAND_LIGHT_ROW:
        return HIGHLIGHT
    if y == BAND_DARK_ROW:
        return GREEN_LOWER
    upper = y < BAND_LIGHT_ROW
    open_top = (x, y - 1) not in body and y != BAND_LIGHT_ROW - 1
    if open_top or (x - 1, y) not in body:
        return HIGHLIGHT if upper else GREEN_TOP
    if (x, y + 1) not in body or (x + 1, y) not in body:
        return GREEN_UPPER if upper else GREEN_LOWER
    return UPPER_FACE if upper else LOWER_FACE


def _enclosed_gaps(cell):
    """The parts (4-connected) of a cell's background that do not reach its border."""
    left = {(x, y) for x in range(CELL_W) for y in range(CELL_H)} - set(cell)
    parts = []
    while left:
        part, stack = set(), [left.pop()]
        while stack:
            x, y = p = stack.pop()
            part.add(p)
            for q in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if q in left:
                    left.remove(q)
                    stack.append(q)
        if all(0 < x < CELL_W - 1 and 0 < y < CELL_H - 1 for x, y in part):
            parts.append(part)
    return parts


def glyph_cell(character):
    """The 16 x 18 cell of one glyph as {(x, y): index}."""
    body = _body(character)
    shade = _bar_shade if character == '"' else None
    cell = {p: OUTLINE for p in _outline(body)}
    for x, y in body:
        cell[(x, y)] = shade(x, y) if shade else _shade(body, x, y)
    # Every counter is closed in the outline's green: a small one would show the floor as a
    # flickering speck, and one rule for all keeps O beside P the same kind of letter.
    for gap in _enclosed_gaps(cell):
        cell.update({p: OUTLINE for p in gap})
    return cell


def fontsheet():
    pixels = bytearray(WIDTH * HEIGHT)
    for band, characters in enumerate(BAND_CHARACTERS):
        for g, character in enumerate(characters):
            for (x, y), index in glyph_cell(character).items():
                pixels[(BAND_TOPS[band] + y) * WIDTH + CELL_W * g + x] = index
    return pixels
