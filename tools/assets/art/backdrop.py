"""The backdrop: logo over the tiled sky, the dark band at the floor's far edge, the stone
banks and the floor."""
from art.banks import stone_index
from art.floor import floor_index
from art.geometry import (BANK_LAST_ROW, FLOOR_FIRST_ROW, HEIGHT, SKY_LAST_ROW, WIDTH,
                          open_span)
from art.logo import logo_pixels
from art.sky import sky_index

DARK_BAND = 67


def _ground_index(x, y):
    left, right = open_span(y)
    if left <= x <= right or y > BANK_LAST_ROW:
        return floor_index(x, y) if y >= FLOOR_FIRST_ROW else DARK_BAND
    return stone_index(x, y, left, right)


def backdrop():
    pixels = bytearray(WIDTH * HEIGHT)
    for y in range(HEIGHT):
        for x in range(WIDTH):
            pixels[y * WIDTH + x] = sky_index(x, y) if y <= SKY_LAST_ROW else _ground_index(x, y)
    for (x, y), index in logo_pixels().items():
        pixels[y * WIDTH + x] = index
    return pixels
