"""The stone banks beside the floor: blocks of grey stone laid in the floor's perspective,
each lit along its far (top) edge and its left side, in shadow along its near (bottom)
edge and its right side, with dark joints between them."""
import math

from art.geometry import BAND_FIRST_ROW, BANK_LAST_ROW, perspective_u

# Rows where a course of blocks begins: one beside the dark band beyond the floor's far
# edge, then one for each row of floor squares, so the courses run on in the floor's
# perspective.
COURSE_STARTS = [BAND_FIRST_ROW, 62, 69, 76, 85]
BLOCK_CELLS = 5.0               # a block is as wide as a floor square
JOINT = 68
EDGE_LIGHT, SIDE_LIGHT, EDGE_DARK, SIDE_DARK = 77, 76, 69, 70
FACES = [71, 72, 73, 74]        # each block its own grey, so the blocks stand apart
GRAIN_LIGHT, GRAIN_DARK = 1, -1  # a sparse grain of one ramp step on the faces
GRAIN_SHARE = 0.06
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


def _face(x, y, block, k):
    base = FACES[_noise(block, k, 1) % len(FACES)]
    grain = _noise(x, y, 2) / 0xFFFF
    if grain < GRAIN_SHARE / 2:
        return base + GRAIN_DARK
    if grain > 1 - GRAIN_SHARE / 2:
        return base + GRAIN_LIGHT
    return base


def stone_index(x, y, open_left, open_right):
    """Index of a bank pixel; open_left..open_right is the band or floor on that row."""
    if x == open_left - 1 or x == open_right + 1:
        return KERB
    k = _course(y)
    top, bottom = _course_rows(k)
    if y == top or _on_joint(x, y, k):
        return JOINT
    if y == top + 1:
        return EDGE_LIGHT
    if y == bottom:
        return EDGE_DARK
    if _on_joint(x - 1, y, k):
        return SIDE_LIGHT
    if _on_joint(x + 1, y, k):
        return SIDE_DARK
    return _face(x, y, _block(x, y, k), k)
