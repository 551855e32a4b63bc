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
GREENS = [GREEN_TOP, GREEN_UPPER, GREEN_LOWER, GREEN_DARK]
BRICK_BEVEL = 1
BAR_TOP, BAR_MIDDLE, BAR_BOTTOM = 6, 8, 10
CORD_PERIOD = 4

# Face colour by glyph row: light at the top, the highlight across the middle, dark below;
# the bottom edges darken to the outline's green.
ROW_SHADES = [GREEN_TOP] * 5 + [GREEN_UPPER] * 3 + [HIGHLIGHT] + [GREEN_LOWER] * 9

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
    """'[' builds the frame round the logo text, so it is a solid block."""
    return {(x, y) for x in range(1, CELL_W - 1) for y in range(1, CELL_H - 1)}


def _bar():
    """'"' is repeated as an underline, so its bar runs through the whole cell width."""
    return {(x, y) for x in range(CELL_W) for y in range(BAR_TOP, BAR_BOTTOM + 1)}


def _brick_shade(x, y):
    """Raised like a stone of the frame: lit on the top and left, in shadow below and right."""
    if y <= BRICK_BEVEL or x <= BRICK_BEVEL:
        return GREEN_TOP if x < CELL_W - 1 - BRICK_BEVEL else GREEN_UPPER
    if y >= CELL_H - 1 - BRICK_BEVEL or x >= CELL_W - 1 - BRICK_BEVEL:
        return GREEN_DARK
    return ROW_SHADES[y]


def _bar_shade(x, y):
    """A twisted cord: dark strands slant across it every four columns, so the pattern
    runs on unbroken from one glyph into the next."""
    if ROW_SHADES[y] == HIGHLIGHT:
        return HIGHLIGHT
    if (x + y) % CORD_PERIOD == 0:
        return GREEN_DARK
    return GREEN_UPPER if y < BAR_MIDDLE else GREEN_LOWER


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
    """The row's shade, one step lighter on a top edge and one darker on a bottom edge."""
    shade = ROW_SHADES[y]
    if shade == HIGHLIGHT:
        return shade
    step = GREENS.index(shade)
    if (x, y - 1) not in body:
        step -= 1
    if (x, y + 1) not in body:
        step += 1
    return GREENS[max(0, min(len(GREENS) - 1, step))]


def glyph_cell(character):
    """The 16 x 18 cell of one glyph as {(x, y): index}."""
    body = _body(character)
    shade = {"[": _brick_shade, '"': _bar_shade}.get(character)
    cell = {p: OUTLINE for p in _outline(body)}
    for x, y in body:
        cell[(x, y)] = shade(x, y) if shade else _shade(body, x, y)
    return cell


def fontsheet():
    pixels = bytearray(WIDTH * HEIGHT)
    for band, characters in enumerate(BAND_CHARACTERS):
        for g, character in enumerate(characters):
            for (x, y), index in glyph_cell(character).items():
                pixels[(BAND_TOPS[band] + y) * WIDTH + CELL_W * g + x] = index
    return pixels
