"""The makers' name in large chrome letters over the sky, in rows 8..45, columns 20..300:
rounded strokes that mirror a horizon, a dark extrusion, a black outline, a few glints, and
a shadow cast onto the tiles behind."""
import math

from art.letters import LETTERS, B, L, R, T
from art.strokes import covered_share, offsets, transform

NAME = "KRETOX"
BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM = 20, 8, 300, 45
PITCH = 45
PEN = 4.5
EXTRUSION = 2
OUTLINE_WIDTH = 1
SHADOW_DX, SHADOW_DY = 5, 3     # the light comes from the top left, in front of the screen
SCALE_X = 3.1
SCALE_Y = (BOX_BOTTOM - BOX_TOP + 1 - 2 * OUTLINE_WIDTH - EXTRUSION - 2 * PEN
           - (SHADOW_DY - OUTLINE_WIDTH)) / (B - T)
RIM = 0.75                      # how far in from the pen's edge a pixel can be partly covered

BEVEL = 2.5                     # the rounded outer part of the stroke's cross-section

OUTLINE = 0
GREY_DARKEST, GREY_LIGHTEST = 67, 78
EXTRUDE_NEAR, EXTRUDE_FAR = 8, 68
SHADOW = 0
GLINT, GLINT_RAY, GLINT_TIP = 78, 77, 74

# The mirrored world, as a grey level by height: a sky brightening down to its lightest just
# above the horizon, a hard dark line at it, the ground starting darkest just below and
# lightening downwards, and a bright rim where the letters turn under at their foot.
HORIZON = 0.55                  # of the letters' height, from the top
HORIZON_LINE = 0.06
SKY_TOP, SKY_LOW = 0.45, 1.0
LINE_LEVEL = 0.0
GROUND_HIGH, GROUND_LOW = 0.08, 0.75
RIM_FROM, RIM_LEVEL = 0.94, 1.0
REFLECTION_BEND = 0.12          # how far a turned surface looks up or down the world

LIGHT = (-0.45, -0.65, 0.6)     # from the top left, in front of the screen
DIFFUSE = 0.35

# Glints: four-rayed stars where a rim catches the light, as (letter, x, y) of a point on
# the letter's centre line in stroke coordinates and the direction (degrees, 0 right, 90
# down) of the rim from it; the rays reach out over the outline onto the sky.
GLINTS = [("K", 2.0, 5.0, 190), ("E", 12.0, 15.0, 0), ("O", 2.9, 4.8, 215),
          ("X", 12.0, 2.0, 0)]
GLINT_REACH = 4


def _letter_left(n):
    used = ((len(NAME) - 1) * PITCH + (R - L) * SCALE_X + 2 * PEN + 2 * OUTLINE_WIDTH
            + EXTRUSION + SHADOW_DX - OUTLINE_WIDTH)
    return BOX_LEFT + (BOX_RIGHT - BOX_LEFT + 1 - used) / 2 + OUTLINE_WIDTH + PEN + n * PITCH


def _letter_top():
    return BOX_TOP + OUTLINE_WIDTH + PEN


def _to_screen(n, x, y):
    """A point in letter n's stroke coordinates, on the screen."""
    return _letter_left(n) + (x - L) * SCALE_X, _letter_top() + (y - T) * SCALE_Y


def _body():
    """{(x, y): ((dx, dy), share)}: each letter pixel, its way from the stroke's centre line
    and the share of it that the pen covers (below 1 only on the rim)."""
    height = BOX_BOTTOM - BOX_TOP + 1
    body = {}
    for n, letter in enumerate(NAME):
        window_left = int(_letter_left(n) - PEN) - 1
        left, top = _to_screen(n, 0, 0)
        strokes = transform(LETTERS[letter], SCALE_X, SCALE_Y, left - window_left, top - BOX_TOP)
        for (x, y), offset in offsets(strokes, PEN, PITCH + 4, height).items():
            rim = math.hypot(*offset) > PEN - RIM
            share = covered_share(strokes, PEN, x, y) if rim else 1.0
            body[(x + window_left, y + BOX_TOP)] = offset, share
    return body


def _relief(d):
    """Height of the stroke's surface at distance d from its centre line: flat across the
    middle, a quarter circle over the outer BEVEL."""
    rounding = min(1.0, max(0.0, d - (PEN - BEVEL)) / BEVEL)
    return BEVEL * math.sqrt(1.0 - rounding * rounding)


def _normals(body):
    """{(x, y): (nx, ny, nz)}: the surface's normal, from the slope of the relief smoothed
    over each pixel's neighbours, so that where two strokes meet the crease turns gently."""
    relief = {p: _relief(math.hypot(*offset)) for p, (offset, _) in body.items()}

    def smooth(x, y):
        return sum(relief.get((x + i, y + j), 0.0) for i in (-1, 0, 1) for j in (-1, 0, 1)) / 9

    normals = {}
    for x, y in body:
        sx = (smooth(x + 1, y) - smooth(x - 1, y)) / 2
        sy = (smooth(x, y + 1) - smooth(x, y - 1)) / 2
        length = math.sqrt(sx * sx + sy * sy + 1.0)
        normals[(x, y)] = -sx / length, -sy / length, 1.0 / length
    return normals


def _world(height):
    """Grey level (0..1) of the mirrored world at a height, 0 the letters' top, 1 their foot."""
    if height < HORIZON:
        return SKY_TOP + (SKY_LOW - SKY_TOP) * (max(0.0, height) / HORIZON) ** 1.5
    if height < HORIZON + HORIZON_LINE:
        return LINE_LEVEL
    if height >= RIM_FROM:
        return RIM_LEVEL
    below = (height - HORIZON - HORIZON_LINE) / (RIM_FROM - HORIZON - HORIZON_LINE)
    return GROUND_HIGH + (GROUND_LOW - GROUND_HIGH) * below


def _level(y, normal):
    """Chrome: the world mirrored at the pixel's height, looking further up or down where
    the surface turns, lit a little from the top left."""
    nx, ny, nz = normal
    top = _letter_top() - PEN
    span = (B - T) * SCALE_Y + 2 * PEN
    height = (y + 0.5 - top) / span + REFLECTION_BEND * 2 * nz * ny
    lit = nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2]
    return _world(height) + DIFFUSE * (lit - LIGHT[2])      # the flat face keeps the world's grey


def _grey(level):
    level = max(0.0, min(1.0, level))
    return GREY_DARKEST + round(level * (GREY_LIGHTEST - GREY_DARKEST))


def _shade(y, normal, share):
    """The chrome's grey; on the rim, faded towards the black outline by the share of the
    pixel the pen covers, so the curves do not step."""
    return _grey(_level(y, normal) * share)


def _glints():
    pixels = {}
    for letter, gx, gy, towards in GLINTS:
        sx, sy = _to_screen(NAME.index(letter), gx, gy)
        rim = PEN + OUTLINE_WIDTH - 0.5
        cx = math.floor(sx + rim * math.cos(math.radians(towards)))
        cy = math.floor(sy + rim * math.sin(math.radians(towards)))
        pixels[(cx, cy)] = GLINT
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            for k in range(1, GLINT_REACH + 1):
                ray = GLINT if k == 1 else GLINT_RAY if k < GLINT_REACH else GLINT_TIP
                pixels[(cx + k * dx, cy + k * dy)] = ray
        for dx, dy in ((1, 1), (-1, -1), (1, -1), (-1, 1)):
            pixels[(cx + dx, cy + dy)] = GLINT_TIP
    return {p: i for p, i in pixels.items() if _in_box(p)}


def _in_box(p):
    return BOX_LEFT <= p[0] <= BOX_RIGHT and BOX_TOP <= p[1] <= BOX_BOTTOM


def _shadow(solid):
    """Every other pixel of the logo's shape, moved down and right, where the logo does not
    cover the sky: the tiles show through, darkened."""
    return {(x + SHADOW_DX, y + SHADOW_DY): SHADOW for x, y in solid
            if (x + SHADOW_DX + y + SHADOW_DY) % 2 == 0}


def logo_pixels():
    """{(x, y): index} of every pixel the logo covers."""
    body = _body()
    pixels = {}
    for x, y in body:
        for depth in range(EXTRUSION, 0, -1):
            pixels[(x + depth, y + depth)] = EXTRUDE_NEAR if depth == 1 else EXTRUDE_FAR
    normals = _normals(body)
    for (x, y), (_, share) in body.items():
        pixels[(x, y)] = _shade(y, normals[(x, y)], share)
    solid = set(pixels)
    for x, y in solid:
        for dy in range(-OUTLINE_WIDTH, OUTLINE_WIDTH + 1):
            for dx in range(-OUTLINE_WIDTH, OUTLINE_WIDTH + 1):
                if (x + dx, y + dy) not in solid:
                    pixels[(x + dx, y + dy)] = OUTLINE
    glints = _glints()
    shadow = {p: i for p, i in _shadow(solid).items() if p not in pixels and p not in glints}
    for p, ray in glints.items():
        # A ray only ever brightens the chrome it crosses.
        under = pixels.get(p, OUTLINE)
        pixels[p] = max(under, ray) if GREY_DARKEST <= under <= GREY_LIGHTEST else ray
    pixels.update(shadow)
    assert all(_in_box(p) for p in pixels), "the logo does not fit its box"
    return pixels
