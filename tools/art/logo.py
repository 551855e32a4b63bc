"""The makers' name in large bevelled grey letters with a dark extrusion and black outline,
drawn over the sky in rows 8..45, columns 20..300."""
import math

from art.letters import LETTERS, B, L, R, T
from art.strokes import offsets, transform

NAME = "KRETOX"
BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM = 20, 8, 300, 45
PITCH = 46
PEN = 4.5
EXTRUSION = 2
OUTLINE_WIDTH = 1
SCALE_X = 3.1
SCALE_Y = (BOX_BOTTOM - BOX_TOP + 1 - 2 * OUTLINE_WIDTH - EXTRUSION - 2 * PEN) / (B - T)
BEVEL = 2.0                     # width of the chamfer round each stroke's flat face
LIGHT = (-0.45, -0.65, 0.6)     # from the top left, in front of the screen

OUTLINE = 0
GREY_DARKEST, GREY_LIGHTEST = 67, 78
EXTRUDE_NEAR, EXTRUDE_FAR = 8, 68
CHROME_MID = 7                  # the same grey as ramp entry 75, from the EGA colours


def _letter_left(n):
    used = (len(NAME) - 1) * PITCH + (R - L) * SCALE_X + 2 * PEN + 2 * OUTLINE_WIDTH + EXTRUSION
    return BOX_LEFT + (BOX_RIGHT - BOX_LEFT + 1 - used) / 2 + OUTLINE_WIDTH + PEN + n * PITCH


def _body():
    """{(x, y): (dx, dy)}: each letter pixel and its way from the stroke's centre line."""
    top = BOX_TOP + OUTLINE_WIDTH + PEN
    height = BOX_BOTTOM - BOX_TOP + 1
    body = {}
    for n, letter in enumerate(NAME):
        window_left = int(_letter_left(n) - PEN) - 1
        strokes = transform(LETTERS[letter], SCALE_X, SCALE_Y,
                            _letter_left(n) - L * SCALE_X - window_left, top - T * SCALE_Y - BOX_TOP)
        for (x, y), offset in offsets(strokes, PEN, PITCH + 4, height).items():
            body[(x + window_left, y + BOX_TOP)] = offset
    return body


def _chrome(y):
    """The flat face: bright sky mirrored above the middle, dark ground just below it."""
    t = (y - BOX_TOP) / (BOX_BOTTOM - BOX_TOP)
    if t < 0.5:
        return 78 - round(t / 0.5 * 4)
    if t < 0.58:
        return 70
    if t < 0.68:
        return 72
    return 74 if t < 0.8 else CHROME_MID


def _bevel(dx, dy):
    """The chamfer leans away from the stroke's centre line; it is lit as it faces the light."""
    length = math.hypot(dx, dy)
    nx, ny, nz = dx / length, dy / length, 1.0
    lit = (nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2]) / math.sqrt(2)
    reach = (math.hypot(LIGHT[0], LIGHT[1]) + abs(LIGHT[2])) / math.sqrt(2)
    level = (lit + reach) / (2 * reach)
    return GREY_DARKEST + round(level * (GREY_LIGHTEST - GREY_DARKEST))


def _shade(x, y, offset):
    if math.hypot(*offset) < PEN - BEVEL:
        return _chrome(y)
    return _bevel(*offset)


def logo_pixels():
    """{(x, y): index} of every pixel the logo covers."""
    body = _body()
    pixels = {}
    for x, y in body:
        for depth in range(EXTRUSION, 0, -1):
            pixels[(x + depth, y + depth)] = EXTRUDE_NEAR if depth == 1 else EXTRUDE_FAR
    for (x, y), offset in body.items():
        pixels[(x, y)] = _shade(x, y, offset)
    solid = set(pixels)
    for x, y in solid:
        for dy in range(-OUTLINE_WIDTH, OUTLINE_WIDTH + 1):
            for dx in range(-OUTLINE_WIDTH, OUTLINE_WIDTH + 1):
                if (x + dx, y + dy) not in solid:
                    pixels[(x + dx, y + dy)] = OUTLINE
    return {p: i for p, i in pixels.items()
            if BOX_LEFT <= p[0] <= BOX_RIGHT and BOX_TOP <= p[1] <= BOX_BOTTOM}
