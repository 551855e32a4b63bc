"""make_icons on small made-up backdrops: where the square is cut, that the first letter
and its outline keep the palette's colours and the rest is transparent, how the cut is
scaled to each size, how a small icon is drawn, and the window icon's constant data.

usage: icons_test.py MAKE_ICONS SOURCE_DIR"""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(sys.argv[2], "tools", "assets"))
from art import png_indexed  # noqa: E402

MAKE_ICONS = sys.argv[1]
WIDTH, HEIGHT = 320, 200
SKY_ROWS = 56
SKY_TILE, GRID, LOGO, FLOOR = 80, 0, 70, 16
LIFT = 96   # how far a drawn icon's letter is lifted towards white (of 255)

# Every index its own colour, so a pixel names the index it came from.
PALETTE = [((i * 7 + 5) % 64, (i * 13 + 9) % 64, (i * 29 + 3) % 64) for i in range(256)]

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def backdrop(blocks):
    """A sky of tiles and grid lines over rows 0..55, floor below, and letters of the
    logo: blocks (left, top, right, bottom), inclusive, each outlined in the grid's
    index as the logo's letters are."""
    pixels = []
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if y >= SKY_ROWS:
                pixels.append(FLOOR)
            elif y % 7 == 0 or x % 7 == 6:
                pixels.append(GRID)
            else:
                pixels.append(SKY_TILE + (y - 1) // 7)
    for left, top, right, bottom in blocks:
        for y in range(max(0, top - 1), min(SKY_ROWS, bottom + 2)):
            for x in range(max(0, left - 1), min(WIDTH, right + 2)):
                inside = left <= x <= right and top <= y <= bottom
                pixels[y * WIDTH + x] = LOGO + (x + y) % 3 if inside else GRID
    return pixels


def widen(c):
    return (c << 2) | (c >> 4)


def colour(pixels, x, y):
    return tuple(widen(c) for c in PALETTE[pixels[y * WIDTH + x]])


def in_letter(letter, x, y):
    """Whether (x, y) of the backdrop is a pixel of the letter, the block `letter`."""
    left, top, right, bottom = letter
    return left <= x <= right and top <= y <= bottom


def expected_rgba(pixels, letter, x, y):
    """The letter and the grid-coloured pixels touching it, opaque; the rest transparent."""
    touches = any(in_letter(letter, x + dx, y + dy) for dy in (-1, 0, 1) for dx in (-1, 0, 1))
    if in_letter(letter, x, y) or (touches and pixels[y * WIDTH + x] == GRID):
        return colour(pixels, x, y) + (255,)
    return (0, 0, 0, 0)


def run(work, pixels, size, name="icon.png"):
    source = os.path.join(work, "backdrop.png")
    with open(source, "wb") as out:
        out.write(png_indexed.encode(WIDTH, HEIGHT, pixels, PALETTE))
    target = os.path.join(work, name)
    if os.path.exists(target):
        os.remove(target)
    done = subprocess.run([MAKE_ICONS, source, str(size), target], capture_output=True, text=True)
    return done, target


def read_rgba(path, size):
    raw = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True, check=True).stdout
    check(len(raw) == size * size * 4, f"{path}: {len(raw)} bytes, not {size}x{size} RGBA")
    return [tuple(raw[i:i + 4]) for i in range(0, len(raw), 4)]


def same(got, want, tolerance=0):
    """RGBA pixels alike: alpha within the tolerance, and colour too where not transparent."""
    if abs(got[3] - want[3]) > tolerance:
        return False
    return want[3] == 0 or all(abs(a - b) <= tolerance for a, b in zip(got[:3], want[:3]))


def mean_rgba(block):
    """The alpha-weighted mean of RGBA pixels, as averaging premultiplied colours gives."""
    alpha = sum(p[3] for p in block)
    if alpha == 0:
        return (0, 0, 0, 0)
    rgb = tuple(round(sum(p[c] * p[3] for p in block) / alpha + 1e-9) for c in range(3))
    return rgb + (round(alpha / len(block) + 1e-9),)


def drawn_rgba(pixels, letter, left, top, n, size, x, y):
    """A drawn icon's pixel (x, y), each covering n x n of the square: the lifted mean of
    the letter's pixels where they cover half of it or more, the grid's colour where it
    touches such a pixel, transparent elsewhere."""
    def covered(x, y):
        if not (0 <= x < size and 0 <= y < size):
            return []
        block = [(left + n * x + dx, top + n * y + dy) for dy in range(n) for dx in range(n)]
        return [colour(pixels, bx, by) for bx, by in block if in_letter(letter, bx, by)]

    def inside(x, y):
        return 2 * len(covered(x, y)) >= n * n

    if inside(x, y):
        mine = covered(x, y)
        return tuple(round(LIFT + (1 - LIFT / 255) * sum(p[c] for p in mine) / len(mine)) for c in range(3)) + (255,)
    if any(inside(x + dx, y + dy) for dy in (-1, 0, 1) for dx in (-1, 0, 1)):
        return tuple(widen(c) for c in PALETTE[GRID]) + (255,)
    return (0, 0, 0, 0)


def check_cut(work, name, blocks, left, top, side):
    """At its own size the icon is the square (left, top, side) of the backdrop, pixel
    for pixel, with only the first letter and its outline opaque; at twice that, each
    pixel is a 2x2 block; at half, the mean of 2x2; at a third, drawn."""
    pixels = backdrop(blocks)
    letter = blocks[0]
    for size in (side, 2 * side):
        done, icon = run(work, pixels, size)
        check(done.returncode == 0, f"{name} at {size}: exit {done.returncode}: {done.stderr}")
        if done.returncode != 0:
            return
        rgba = read_rgba(icon, size)
        scale = size // side
        wrong = [(x, y) for y in range(size) for x in range(size)
                 if not same(rgba[y * size + x], expected_rgba(pixels, letter, left + x // scale, top + y // scale))]
        check(not wrong, f"{name} at {size}: {len(wrong)} pixels differ from the letter in the square at "
                         f"({left}, {top}) of side {side}, first at {wrong[:1]}")
    size = side // 2
    done, icon = run(work, pixels, size)
    rgba = read_rgba(icon, size)
    for y in range(size):
        for x in range(size):
            want = mean_rgba([expected_rgba(pixels, letter, left + 2 * x + dx, top + 2 * y + dy)
                              for dy in range(2) for dx in range(2)])
            if not same(rgba[y * size + x], want, 1):
                check(False, f"{name} at {size}: pixel ({x}, {y}) is {rgba[y * size + x]}, "
                             f"the mean of its 2x2 block is {want}")
                break
    if side % 3 == 0:
        size = side // 3
        done, icon = run(work, pixels, size)
        rgba = read_rgba(icon, size)
        wrong = [(x, y, rgba[y * size + x]) for y in range(size) for x in range(size)
                 if not same(rgba[y * size + x], drawn_rgba(pixels, letter, left, top, 3, size, x, y), 1)]
        check(not wrong, f"{name} at {size}: {len(wrong)} pixels not as drawn, first {wrong[:1]}")


def check_window_icon(work):
    """The .cpp output: the same pixels as the PNG of that size, as constant data."""
    pixels = backdrop([(100, 10, 129, 39)])
    done, icon = run(work, pixels, 24)
    rgba = read_rgba(icon, 24)
    done, source = run(work, pixels, 24, "window_icon.cpp")
    check(done.returncode == 0, f"window icon source: exit {done.returncode}: {done.stderr}")
    if done.returncode != 0:
        return
    with open(source) as text:
        code = text.read()
    check('#include "host/window/window_icon.h"' in code, "the window icon source includes not its header")
    check("kWindowIcon[24 * 24 * 4] = {" in code, "the window icon source defines no kWindowIcon of 24x24")
    values = [int(v) for v in re.findall(r"\d+", code[code.index("= {"):])]
    check(values == [c for p in rgba for c in p], "the window icon's bytes differ from the PNG's RGBA")


with tempfile.TemporaryDirectory() as work:
    # name, logo blocks, then the square expected: left, top, side. The square takes the
    # first letter (the first run of columns with logo over the sky) with 3 pixels of sky
    # around it, centred on it, inside the sky band.
    cases = [
        ("a letter of 30x30, another beside it", [(100, 10, 129, 39), (140, 10, 169, 39)], 97, 7, 36),
        ("a tall narrow letter", [(200, 12, 209, 41)], 187, 9, 36),
        ("a letter at the left edge", [(0, 20, 19, 49)], 0, 17, 36),
        ("a letter low in the sky", [(60, 30, 89, 55)], 57, 20, 36),
        ("letters that touch: the logo's left end", [(50, 10, 249, 39)], 47, 0, 56),
        ("the next letter's outline inside the square", [(100, 10, 129, 39), (133, 10, 150, 39)], 97, 7, 36),
    ]
    for name, blocks, left, top, side in cases:
        check_cut(work, name, blocks, left, top, side)
    check_window_icon(work)

    # Refusals: a clear line, a failing exit, no icon left behind.
    refusals = [
        ("no logo over the sky", backdrop([]), "48", 1, "has no logo over the sky"),
        ("size 0", backdrop([(100, 10, 129, 39)]), "0", 2, "the size must be 1..1024"),
        ("size in letters", backdrop([(100, 10, 129, 39)]), "big", 2, "the size must be"),
        ("size too large", backdrop([(100, 10, 129, 39)]), "4096", 2, "the size must be"),
    ]
    for name, pixels, size, code, complaint in refusals:
        done, icon = run(work, pixels, size)
        check(done.returncode == code, f"{name}: exit {done.returncode}, not {code}")
        check(complaint in done.stderr, f"{name}: said {done.stderr!r}")
        check(not os.path.exists(icon), f"{name}: an icon was written")
    done = subprocess.run([MAKE_ICONS, os.path.join(work, "missing.png"), "48",
                           os.path.join(work, "icon.png")], capture_output=True, text=True)
    check(done.returncode == 1 and "missing.png cannot be opened" in done.stderr,
          f"a missing backdrop: exit {done.returncode}, said {done.stderr!r}")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
