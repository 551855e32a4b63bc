"""make_icons on small made-up backdrops: where the square is cut, that the colours are
the palette's, and how the cut is scaled to each size.

usage: icons_test.py MAKE_ICONS SOURCE_DIR"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(sys.argv[2], "tools", "assets"))
from art import png_indexed  # noqa: E402

MAKE_ICONS = sys.argv[1]
WIDTH, HEIGHT = 320, 200
SKY_ROWS = 56
SKY_TILE, GRID, LOGO, FLOOR = 80, 0, 70, 16

# Every index its own colour, so a pixel names the index it came from.
PALETTE = [((i * 7) % 64, (i * 13) % 64, (i * 29) % 64) for i in range(256)]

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


def run(work, pixels, size):
    source = os.path.join(work, "backdrop.png")
    with open(source, "wb") as out:
        out.write(png_indexed.encode(WIDTH, HEIGHT, pixels, PALETTE))
    target = os.path.join(work, "icon.png")
    if os.path.exists(target):
        os.remove(target)
    done = subprocess.run([MAKE_ICONS, source, str(size), target], capture_output=True, text=True)
    return done, target


def read_rgb(path, size):
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    check(len(raw) == size * size * 3, f"{path}: {len(raw)} bytes, not {size}x{size} RGB")
    return [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]


def check_cut(work, name, blocks, left, top, side):
    """At its own size the icon is the square (left, top, side) of the backdrop, pixel
    for pixel; at twice that, each pixel is a 2x2 block; at a third, the mean of 3x3."""
    pixels = backdrop(blocks)
    for size in (side, 2 * side):
        done, icon = run(work, pixels, size)
        check(done.returncode == 0, f"{name} at {size}: exit {done.returncode}: {done.stderr}")
        if done.returncode != 0:
            return
        rgb = read_rgb(icon, size)
        scale = size // side
        wrong = [(x, y) for y in range(size) for x in range(size)
                 if rgb[y * size + x] != colour(pixels, left + x // scale, top + y // scale)]
        check(not wrong, f"{name} at {size}: {len(wrong)} pixels differ from the square at "
                         f"({left}, {top}) of side {side}, first at {wrong[:1]}")
    if side % 3 == 0:
        size = side // 3
        done, icon = run(work, pixels, size)
        rgb = read_rgb(icon, size)
        for y in range(size):
            for x in range(size):
                block = [colour(pixels, left + 3 * x + dx, top + 3 * y + dy)
                         for dy in range(3) for dx in range(3)]
                mean = tuple(round(sum(p[c] for p in block) / 9 + 1e-9) for c in range(3))
                if max(abs(a - b) for a, b in zip(rgb[y * size + x], mean)) > 1:
                    check(False, f"{name} at {size}: pixel ({x}, {y}) is {rgb[y * size + x]}, "
                                 f"the mean of its 3x3 block is {mean}")
                    return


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
    ]
    for name, blocks, left, top, side in cases:
        check_cut(work, name, blocks, left, top, side)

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
