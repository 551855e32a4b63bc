"""The stone banks beside the floor: blocks of grey stone laid in the floor's perspective,
each lit along its far (top) edge and its left side, in shadow along its near (bottom)
edge and its right side, with dark joints between them. The far courses lie in haze:
their light and shade draw together towards a middle grey. Some blocks are cracked, and
the lit edges are worn away in places."""
import math

from art.geometry import (BAND_FIRST_ROW, BANK_LAST_ROW, CELLS_PER_WIDTH_UNIT, HORIZON_Y,
                          perspective_u)

# Rows where a course of blocks begins: one beside the dark band beyond the floor's far
# edge, then one for each row of floor squares, so the courses run on in the floor's
# perspective.
COURSE_STARTS = [BAND_FIRST_ROW, 62, 69, 76, 85]
BLOCK_CELLS = 5.0               # a block is as wide as a floor square
JOINT = 68
EDGE_LIGHT, SIDE_LIGHT, EDGE_DARK, SIDE_DARK = 77, 76, 69, 70
FACES = [71, 72, 73, 74]        # each block its own grey, so the blocks stand apart
HAZE_GREY = 72.5                # what the far courses fade towards
FAR_CONTRAST = 0.35             # of the near course's, in the farthest course
CRACKED_SHARE = 0.3             # of the blocks
CRACK_DARKER = 2                # ramp steps below the face
CRACK_LIP = 1
WORN_SHARE = 0.2                # of the stretches of a lit edge
WORN_STRETCH = 3                # pixels
KERB = 8                        # shadow where the bank meets the floor


def _noise(x, y, salt):
    h = (x * 374761393 + y * 668265263 + salt * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return (h ^ (h >> 16)) & 0xFFFF


def _course(y):
    k = 0
    while k + 1 < len(COURSE_STARTS) and COURSE_STARTS[k + 1] <= y:
        k += 1
    return k


def _course_rows(k):
    last = COURSE_STARTS[k + 1] - 1 if k + 1 < len(COURSE_STARTS) else BANK_LAST_ROW
    return COURSE_STARTS[k], last


def _block(x, y, k):
    """Number of the block at the point (x, y) along course k; every other course is
    staggered by half a block."""
    stagger = 0.5 if k % 2 else 0.0
    return math.floor(perspective_u(x, y) / BLOCK_CELLS + stagger)


def _on_joint(x, y, k):
    """Whether a joint between two blocks runs through pixel (x, y). The joints run towards
    the vanishing point, slanting across several columns per row, so each is traced from
    the top of the row to its bottom to stay unbroken."""
    return (_block(x, y - 0.5, k) != _block(x, y + 0.5, k)
            or _block(x - 1, y, k) != _block(x, y, k))


def _hazed(index, k):
    """A grey of the near course's ramp as course k shows it: the farther the course,
    the closer to the haze."""
    contrast = FAR_CONTRAST + (1 - FAR_CONTRAST) * k / (len(COURSE_STARTS) - 1)
    return round(HAZE_GREY + (index - HAZE_GREY) * contrast)


def _share(*key):
    return _noise(*key) / 0xFFFF


def _crack_at(y, block, k):
    """Where a crack crosses row y of a block, as a share of the block's width, or None:
    it starts at the block's lit edge and zigzags down a pixel at a time for part of the
    course's height."""
    if _share(block, k, 3) >= CRACKED_SHARE:
        return None
    top, bottom = _course_rows(k)
    length = 3 + round(_share(block, k, 4) * (bottom - top - 3))
    if not top + 1 <= y <= min(bottom - 1, top + length):
        return None
    at = 0.25 + 0.5 * _share(block, k, 5)
    for row in range(top + 2, y + 1):
        step = _noise(row, block, 6) % 3 - 1
        at += step * CELLS_PER_WIDTH_UNIT / (row - HORIZON_Y) / BLOCK_CELLS
    return at


def _block_share(x, y, k, block):
    """The share of block `block`'s width at the left edge of pixel x on row y."""
    stagger = 0.5 if k % 2 else 0.0
    return perspective_u(x - 0.5, y) / BLOCK_CELLS + stagger - block


def _on_crack(x, y, block, k, shift=0):
    at = _crack_at(y, block, k)
    return at is not None and (_block_share(x - shift, y, k, block) <= at
                               < _block_share(x - shift + 1, y, k, block))


def _face(x, y, block, k):
    base = FACES[_noise(block, k, 1) % len(FACES)]
    if _on_crack(x, y, block, k):
        return base - CRACK_DARKER
    if _on_crack(x, y, block, k, shift=1):
        return base + CRACK_LIP             # the crack's far wall catches the light
    return base


def _worn(x, y):
    return _share(x // WORN_STRETCH, y, 7) < WORN_SHARE


def _near_index(x, y, k):
    """The pixel's grey as the nearest course would show it."""
    top, bottom = _course_rows(k)
    if y == top or _on_joint(x, y, k):
        return JOINT
    block = _block(x, y, k)
    if y == top + 1:
        return _face(x, y, block, k) if _worn(x, y) else EDGE_LIGHT
    if y == bottom:
        return EDGE_DARK
    if _on_joint(x - 1, y, k):
        return _face(x, y, block, k) if _worn(y, x) else SIDE_LIGHT
    if _on_joint(x + 1, y, k):
        return SIDE_DARK
    return _face(x, y, block, k)


def stone_index(x, y, open_left, open_right):
    """Index of a bank pixel; open_left..open_right is the band or floor on that row."""
    if x == open_left - 1 or x == open_right + 1:
        return KERB
    k = _course(y)
    return _hazed(_near_index(x, y, k), k)
