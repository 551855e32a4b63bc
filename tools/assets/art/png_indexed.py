"""Writes 8-bit indexed PNG files, the same bytes for the same picture on every run, and
enlarged RGB previews of them."""
import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
COLOUR_TYPE_RGB = 2
COLOUR_TYPE_INDEXED = 3
BIT_DEPTH = 8
FILTER_NONE = 0
COMPRESSION_LEVEL = 9


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def widen_component(c):
    """A 6-bit DAC component as the 8-bit PNG byte; the byte >> 2 gives it back."""
    return (c << 2) | (c >> 4)


def encode(width, height, pixels, palette):
    """pixels: width*height palette indices, row-major; palette: 256 (r, g, b) of 0..63."""
    header = struct.pack(">IIBBBBB", width, height, BIT_DEPTH, COLOUR_TYPE_INDEXED, 0, 0, 0)
    plte = bytes(widen_component(c) for rgb in palette for c in rgb)
    raw = bytearray()
    for y in range(height):
        raw.append(FILTER_NONE)
        raw += bytes(pixels[y * width:(y + 1) * width])
    return (SIGNATURE + _chunk(b"IHDR", header) + _chunk(b"PLTE", plte)
            + _chunk(b"IDAT", zlib.compress(bytes(raw), COMPRESSION_LEVEL)) + _chunk(b"IEND", b""))


def encode_preview(width, height, pixels, palette, scale):
    """The picture as it looks through the palette, each pixel a scale x scale block."""
    header = struct.pack(">IIBBBBB", width * scale, height * scale, BIT_DEPTH, COLOUR_TYPE_RGB,
                         0, 0, 0)
    colours = [bytes(widen_component(c) for c in rgb) * scale for rgb in palette]
    raw = bytearray()
    for y in range(height):
        row = bytes([FILTER_NONE]) + b"".join(colours[p] for p in pixels[y * width:(y + 1) * width])
        raw += row * scale
    return (SIGNATURE + _chunk(b"IHDR", header)
            + _chunk(b"IDAT", zlib.compress(bytes(raw), COMPRESSION_LEVEL)) + _chunk(b"IEND", b""))
