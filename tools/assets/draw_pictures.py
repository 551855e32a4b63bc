#!/usr/bin/env python3
"""Draws the intro's two pictures, the backdrop and the font sheet, as 8-bit indexed PNG
files carrying the backdrop's palette. Writes the same bytes on every run.

usage: draw_pictures.py OUTPUT_DIR [--preview]
  --preview  also writes RGB previews (through the palette, enlarged) as *_preview.png
"""
import os
import sys

sys.dont_write_bytecode = True

from art.backdrop import backdrop  # noqa: E402
from art.fontsheet import fontsheet  # noqa: E402
from art.palette import backdrop_palette  # noqa: E402
from art.png_indexed import encode, encode_preview  # noqa: E402

WIDTH, HEIGHT = 320, 200
PREVIEW_SCALE = 3


def write(path, data):
    with open(path, "wb") as out:
        out.write(data)


def main(argv):
    if len(argv) not in (2, 3) or (len(argv) == 3 and argv[2] != "--preview"):
        sys.exit(__doc__.strip())
    if not os.path.isdir(argv[1]):
        sys.exit("draw_pictures.py: no directory %s" % argv[1])
    palette = backdrop_palette()
    for name, pixels in (("backdrop", backdrop()), ("fontsheet", fontsheet())):
        write(os.path.join(argv[1], name + ".png"), encode(WIDTH, HEIGHT, pixels, palette))
        if len(argv) == 3:
            write(os.path.join(argv[1], name + "_preview.png"),
                  encode_preview(WIDTH, HEIGHT, pixels, palette, PREVIEW_SCALE))


if __name__ == "__main__":
    main(sys.argv)
