"""The checkerboard floor: every pixel is 16 + 25*s + 5*r + c for its square's set s, its
cell row r and its cell column c."""
import math

from art.geometry import CELLS_PER_SQUARE, band_of_row, perspective_u

FLOOR_BASE = 16
SET_SIZE = 25


def floor_index(x, y):
    band = band_of_row(y)
    square_row, r = divmod(band, CELLS_PER_SQUARE)
    square_column, c = divmod(math.floor(perspective_u(x, y)), CELLS_PER_SQUARE)
    s = (square_row + square_column) % 2
    return FLOOR_BASE + SET_SIZE * s + CELLS_PER_SQUARE * r + c
