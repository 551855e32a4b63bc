#!/usr/bin/env python3
"""Turns an 8x16 PSF console font with a Unicode table into the console font asset:
one glyph per code page 437 byte, each drawn as 16 rows of '#' and '.'.

Usage: console_font_from_psf.py LICENCE-NOTE.txt FONT.psf[.gz]... > assets/console_font.txt

The licence note (plain text) is copied into the asset's header as comments. Each
character is taken from the first font that has it, so later fonts fill the gaps of
earlier ones. Bytes whose character no font has are left out; they are drawn blank.
"""
import gzip
import struct
import sys

GLYPH_WIDTH = 8
GLYPH_HEIGHT = 16

PSF1_MAGIC = b"\x36\x04"
PSF1_MODE_512 = 0x01
PSF1_MODE_HAS_TABLE = 0x02
PSF1_SEQUENCE_START = 0xFFFE
PSF1_SEPARATOR = 0xFFFF
PSF2_MAGIC = b"\x72\xb5\x4a\x86"
PSF2_HAS_TABLE = 0x01
PSF2_SEQUENCE_START = 0xFE
PSF2_SEPARATOR = 0xFF

# Code page 437 shows pictures for the control bytes; Python's codec maps them to
# controls, so they are listed here.
CP437_LOW = "\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
CP437_DEL = "⌂"


def cp437_character(byte):
    if byte < len(CP437_LOW):
        return CP437_LOW[byte]
    if byte == 0x7F:
        return CP437_DEL
    return bytes([byte]).decode("cp437")


def read_psf1(data):
    mode, height = data[2], data[3]
    count = 512 if mode & PSF1_MODE_512 else 256
    glyphs = [data[4 + i * height:4 + (i + 1) * height] for i in range(count)]
    table = {}
    if mode & PSF1_MODE_HAS_TABLE:
        at = 4 + count * height
        for index in range(count):
            in_sequence = False
            while True:
                (value,) = struct.unpack_from("<H", data, at)
                at += 2
                if value == PSF1_SEPARATOR:
                    break
                if value == PSF1_SEQUENCE_START:
                    in_sequence = True
                elif not in_sequence:
                    table.setdefault(chr(value), index)
    return height, 8, glyphs, table


def read_psf2(data):
    _, _, header_size, flags, count, size, height, width = struct.unpack_from("<4sIIIIIII", data)
    glyphs = [data[header_size + i * size:header_size + (i + 1) * size] for i in range(count)]
    table = {}
    if flags & PSF2_HAS_TABLE:
        at = header_size + count * size
        for index in range(count):
            entry_end = data.index(bytes([PSF2_SEPARATOR]), at)
            entry = data[at:entry_end]
            at = entry_end + 1
            singles = entry.split(bytes([PSF2_SEQUENCE_START]))[0].decode("utf-8")
            for character in singles:
                table.setdefault(character, index)
    return height, width, glyphs, table


def read_font(path):
    with open(path, "rb") as file:
        data = file.read()
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    if data[:2] == PSF1_MAGIC:
        return read_psf1(data)
    if data[:4] == PSF2_MAGIC:
        return read_psf2(data)
    sys.exit(f"{path}: not a PSF font")


def read_checked_font(path):
    height, width, glyphs, table = read_font(path)
    if (width, height) != (GLYPH_WIDTH, GLYPH_HEIGHT):
        sys.exit(f"{path}: {width}x{height} glyphs, need {GLYPH_WIDTH}x{GLYPH_HEIGHT}")
    if not table:
        sys.exit(f"{path}: no Unicode table, so code page 437 cannot be found in it")
    return glyphs, table


def glyph_rows(fonts, character):
    for glyphs, table in fonts:
        if character in table:
            return glyphs[table[character]]
    return None


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    note_path, font_paths = sys.argv[1], sys.argv[2:]
    fonts = [read_checked_font(path) for path in font_paths]
    with open(note_path, encoding="utf-8") as note:
        licence = note.read().rstrip("\n").split("\n")

    out = sys.stdout
    out.write("# The console font: 8x16 glyphs in code page 437 order, one block per byte:\n")
    out.write("# 'glyph XX' (hex), then 16 rows of 8 pixels, '#' set, '.' clear, top row first.\n")
    out.write("# Bytes not listed are blank. Made by tools/assets/console_font_from_psf.py from\n")
    names = ", ".join(path.rsplit("/", 1)[-1] for path in font_paths)
    out.write(f"# {names}, whose licence follows.\n#\n")
    for line in licence:
        out.write(f"# {line}".rstrip() + "\n")
    for byte in range(1, 256):
        rows = glyph_rows(fonts, cp437_character(byte))
        if rows is None:
            continue
        out.write(f"\nglyph {byte:02X}\n")
        for row in rows:
            out.write("".join("#" if row & (0x80 >> x) else "." for x in range(8)) + "\n")


if __name__ == "__main__":
    main()
