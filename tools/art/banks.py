"""The stone banks beside the floor: slabs of grey stone laid in the floor's perspective,
with mortar joints, bevelled edges and a speckled face."""
import math

from art.geometry import BAND_FIRST_ROW, BANK_LAST_ROW, perspective_u

# Rows where a course of slabs begins: two thin ones beyond the floor's far edge, then one
# for each row of floor squares, so the paving runs on in the floor's perspective.
COURSE_STARTS = [BAND_FIRST_ROW, 59, 62, 69, 76, 85]
SLAB_CELLS = 5.0                # a slab is as wide as a floor square
MORTAR = 68
EDGE_LIGHT, EDGE_SIDE_LIGHT, EDGE_DARK = 76, 75, 70
FACES = [71, 72, 73, 74]
SPECK_LIGHT, SPECK_DARK = 7, 8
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


def _slab(x, y, k):
    """Number of the slab a pixel lies in along course k; every other course is staggered
    by half a slab."""
    stagger = 0.5 if k % 2 else 0.0
    return math.floor(perspective_u(x, y) / SLAB_CELLS + stagger)


def _face(x, y, slab, k):
    base = FACES[_noise(slab, k, 1) % len(FACES)]
    grain = _noise(x, y, 2)
    if grain < 2400:
        return SPECK_DARK
    if grain > 63000:
        return SPECK_LIGHT
    if grain % 5 == 0:
        return base - 1
    if grain % 7 == 0:
        return base + 1
    return base


def stone_index(x, y, open_left, open_right):
    """Index of a bank pixel; open_left..open_right is the band or floor on that row."""
    if x == open_left - 1 or x == open_right + 1:
        return KERB
    k = _course(y)
    top, bottom = _course_rows(k)
    slab = _slab(x, y, k)
    left_neighbour, right_neighbour = _slab(x - 1, y, k), _slab(x + 1, y, k)
    if y == top or left_neighbour != slab:
        return MORTAR
    if y == top + 1:
        return EDGE_LIGHT
    if y == bottom or right_neighbour != slab:
        return EDGE_DARK
    if left_neighbour != _slab(x - 2, y, k):
        return EDGE_SIDE_LIGHT
    return _face(x, y, slab, k)
