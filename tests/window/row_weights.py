#!/usr/bin/python3
"""The weight on screen of each of the sky's grid lines, one picture row each.

Usage: row_weights.py IMAGE.rgb IMAGE-WIDTH AREA-X AREA-Y AREA-WIDTH AREA-HEIGHT
IMAGE.rgb holds 8-bit red, green, blue per pixel. Down a column of the sky's left
tiles a grid line is a run of black rows between two tiles of even blue, with at
each end at most one row that mixes black and the tile's blue; its weight is the
black rows plus the share of blue each mixed row lacks. Prints the weights of the
lines in the top 40 % of the 4:3 area."""
import sys

TILE_ROWS = 10   # a tile's even rows on each side, far fewer than any tile has


def main():
    path, width, ax, ay, aw, ah = sys.argv[1], *map(int, sys.argv[2:7])
    data = open(path, "rb").read()

    def blue(x, y):
        return data[(y * width + x) * 3 + 2]

    top, bottom = ay, ay + ah * 40 // 100
    # The column with the most tile (not black) pixels near the left edge.
    x = max(range(ax + 2, ax + aw // 20), key=lambda c: sum(blue(c, y) > 0 for y in range(top, bottom)))
    column = [blue(x, y) for y in range(top, bottom)]

    def even(start, stop):   # a tile's rows: all of one blue, not black
        rows = column[start:stop]
        return len(rows) == abs(stop - start) and rows[0] > 0 and len(set(rows)) == 1

    weights, y = [], 0
    while y < len(column):
        if column[y] != 0:
            y += 1
            continue
        start = y
        while y < len(column) and column[y] == 0:
            y += 1
        first, last = start - 1, y   # the mixed rows, if any
        if first - TILE_ROWS < 0 or last + TILE_ROWS >= len(column):
            continue
        above, below = column[first - 1], column[last + 1]
        if not (even(first - TILE_ROWS, first) and even(last + 1, last + 1 + TILE_ROWS)):
            continue
        weights.append((y - start) + (1 - column[first] / above) + (1 - column[last] / below))
    print(" ".join(f"{w:.2f}" for w in weights))


main()
