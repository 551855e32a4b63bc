"""The makers' name in large bevelled grey letters with a dark extrusion and black outline,
drawn over the sky in rows 8..45, columns 20..300."""
import math

from art.letters import LETTERS
from art.strokes import fill, transform

NAME = "KRETOX"
BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM = 20, 8, 300, 45
PITCH = 46
SCALE_X, SCALE_Y = 3.3, 2.2
PEN = 4.5
LETTER_X0, LETTER_Y0 = 3.0, 3.0        # the letters' stroke box starts here in a cell
EXTRUSION = 2
BEVEL = 3
LIGHT = (-math.sqrt(0.5), -math.sqrt(0.5))   # from the top left

OUTLINE = 0
GREY_DARKEST, GREY_LIGHTEST = 67, 78
EXTRUDE_NEAR, EXTRUDE_FAR = 8, 68
CHROME_LIGHT = 7


def _body():
    width = BOX_RIGHT - BOX_LEFT + 1
    used = (len(NAME) - 1) * PITCH + 9 * SCALE_X + 2 * PEN + 2 + EXTRUSION
    left = BOX_LEFT + (width - used) / 2 + 1 + PEN
    top = BOX_TOP + 1 + PEN
    body = set()
    for n, letter in enumerate(NAME):
        strokes = transform(LETTERS[letter], SCALE_X, SCALE_Y,
                            left + n * PITCH - LETTER_X0 * SCALE_X, top - LETTER_Y0 * SCALE_Y)
        x0 = int(left + n * PITCH - PEN - 2)
        local = transform(strokes, 1, 1, -x0, -BOX_TOP)
        for x, y in fill(local, PEN, PITCH + 8, BOX_BOTTOM - BOX_TOP + 1):
            body.add((x + x0, y + BOX_TOP))
    return body


def _nearest_outside(body, x, y):
    best = None
    for dy in range(-BEVEL - 1, BEVEL + 2):
        for dx in range(-BEVEL - 1, BEVEL + 2):
            if (x + dx, y + dy) not in body:
                d = dx * dx + dy * dy
                if best is None or d < best[0]:
                    best = (d, dx, dy)
    return best


def _chrome(y):
    """The face: bright sky reflected above the middle, dark ground below it."""
    t = (y - BOX_TOP) / (BOX_BOTTOM - BOX_TOP)
    if t < 0.48:
        return 77 - round(t / 0.48 * 5)
    if t < 0.56:
        return 69
    if t < 0.7:
        return 71
    return 73 if t < 0.85 else CHROME_LIGHT


def _shade(body, x, y):
    near = _nearest_outside(body, x, y)
    if near is None or near[0] > BEVEL * BEVEL:
        return _chrome(y)
    d, dx, dy = near
    facing = (dx * LIGHT[0] + dy * LIGHT[1]) / math.sqrt(d)
    return GREY_DARKEST + round((facing + 1) / 2 * (GREY_LIGHTEST - GREY_DARKEST))


def logo_pixels():
    """{(x, y): index} of every pixel the logo covers."""
    body = _body()
    pixels = {}
    for x, y in body:
        for depth in range(EXTRUSION, 0, -1):
            pixels[(x + depth, y + depth)] = EXTRUDE_NEAR if depth == 1 else EXTRUDE_FAR
    for p in body:
        pixels[p] = _shade(body, *p)
    solid = set(pixels)
    for x, y in solid:
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                q = (x + dx, y + dy)
                if q not in solid:
                    pixels[q] = OUTLINE
    return {p: i for p, i in pixels.items()
            if BOX_LEFT <= p[0] <= BOX_RIGHT and BOX_TOP <= p[1] <= BOX_BOTTOM}
