"""The font sheet: 57 glyph cells of 16 x 18 in three bands, shaded in the text greens
with a light-grey highlight across the middle, each with a one-pixel dark-green outline."""
from art.letters import LETTERS, SIGNS
from art.strokes import fill, line, ring

WIDTH, HEIGHT = 320, 200
CELL_W, CELL_H = 16, 18
BAND_TOPS = [1, 19, 38]
CELLS_PER_BAND = 19
LETTER_PEN = 2.0

BACKGROUND = 0
HIGHLIGHT = 78
GREEN_TOP, GREEN_UPPER, GREEN_LOWER, GREEN_DARK = 100, 104, 109, 111
OUTLINE = GREEN_DARK

# Face colour by glyph row: light at the top, the highlight across the middle, dark below.
ROW_SHADES = ([GREEN_TOP] * 5 + [GREEN_UPPER] * 3 + [HIGHLIGHT] + [GREEN_LOWER] * 4
              + [GREEN_DARK] * 5)

BAND_CHARACTERS = ["ABCDEFGHIJKLMNOPQRS", "TUVWXYZ\x01\x020123456789",
                   "*\"!$:.,\\?-+=[]%()\x03\x04"]

# The four cells no character reaches still get a little art: they are captured too.
ORNAMENTS = {
    "\x01": (2.0, [line((7.5, 3), (12, 8.5), (7.5, 14), (3, 8.5), (7.5, 3))]),
    "\x02": (1.6, [ring(7.5, 8.5, 4.5, 5.5), ring(7.5, 8.5, 1.0, 1.0)]),
    "\x03": (1.8, [line((3, 8.5), (11, 8.5)), line((7.5, 4), (12, 8.5), (7.5, 13))]),
    "\x04": (3.5, [[(7.5, 8.5)]]),
}


def _brick():
    """'[' builds the frame round the logo text, so it is a solid block, bevelled below."""
    return {(x, y) for x in range(1, CELL_W - 1) for y in range(1, CELL_H - 1)}


def _bar():
    """'"' is repeated as an underline, so its bar runs through the whole cell width."""
    return {(x, y) for x in range(CELL_W) for y in range(6, 11)}


def _body(character):
    if character == "[":
        return _brick()
    if character == '"':
        return _bar()
    if character in LETTERS:
        return fill(LETTERS[character], LETTER_PEN, CELL_W, CELL_H)
    pen, strokes = SIGNS.get(character) or ORNAMENTS[character]
    return fill(strokes, pen, CELL_W, CELL_H)


def _outline(body):
    ring_pixels = set()
    for x, y in body:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                p = (x + dx, y + dy)
                if p not in body and 0 <= p[0] < CELL_W and 0 <= p[1] < CELL_H:
                    ring_pixels.add(p)
    return ring_pixels


def glyph_cell(character):
    """The 16 x 18 cell of one glyph as {(x, y): index}."""
    body = _body(character)
    cell = {p: OUTLINE for p in _outline(body)}
    for x, y in body:
        cell[(x, y)] = ROW_SHADES[y]
    return cell


def fontsheet():
    pixels = bytearray(WIDTH * HEIGHT)
    for band, characters in enumerate(BAND_CHARACTERS):
        for g, character in enumerate(characters):
            for (x, y), index in glyph_cell(character).items():
                pixels[(BAND_TOPS[band] + y) * WIDTH + CELL_W * g + x] = index
    return pixels
