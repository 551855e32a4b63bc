"""Letters as pen strokes: centre lines made of straight pieces and elliptic arcs, filled
by a round pen. One stroke set serves both the small glyphs and the large logo."""
import math

ARC_PIECES_PER_TURN = 64


def line(*points):
    """A polyline through the given (x, y) points."""
    return list(points)


def dot(x, y):
    return [(x, y)]


def arc(cx, cy, rx, ry, start, end):
    """Elliptic arc in screen angles (degrees; 0 right, 90 down), start < end."""
    pieces = max(2, math.ceil(ARC_PIECES_PER_TURN * (end - start) / 360))
    return [(cx + rx * math.cos(math.radians(start + (end - start) * k / pieces)),
             cy + ry * math.sin(math.radians(start + (end - start) * k / pieces)))
            for k in range(pieces + 1)]


def ring(cx, cy, rx, ry):
    return arc(cx, cy, rx, ry, 0, 360)


def transform(strokes, scale_x, scale_y, dx, dy):
    return [[(x * scale_x + dx, y * scale_y + dy) for x, y in path] for path in strokes]


def _segment_offset(px, py, ax, ay, bx, by):
    """The way from the nearest point of segment a-b to p."""
    vx, vy = bx - ax, by - ay
    length = vx * vx + vy * vy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / length))
    return px - (ax + t * vx), py - (ay + t * vy)


def _segments(strokes):
    for path in strokes:
        if len(path) == 1:
            yield path[0] + path[0]
        for a, b in zip(path, path[1:]):
            yield a + b


def offsets(strokes, pen, width, height):
    """{(x, y): (dx, dy)} for the pixels of a width x height window whose centres lie within
    pen of a centre line: the way from the nearest centre-line point to the pixel's centre."""
    segments = list(_segments(strokes))
    inside = {}
    for y in range(height):
        for x in range(width):
            nearest = min((_segment_offset(x + 0.5, y + 0.5, *s) for s in segments),
                          key=lambda d: d[0] * d[0] + d[1] * d[1])
            if math.hypot(*nearest) <= pen:
                inside[(x, y)] = nearest
    return inside


def fill(strokes, pen, width, height):
    """The pixels of a width x height window that the pen covers."""
    return set(offsets(strokes, pen, width, height))


SUBSAMPLES = 4                  # per side: the points at which a pixel's share is measured


def covered_share(strokes, pen, x, y):
    """The share (0..1) of pixel (x, y) that the pen covers, measured at a grid of points."""
    reach = pen + 1.0
    near = [s for s in _segments(strokes)
            if math.hypot(*_segment_offset(x + 0.5, y + 0.5, *s)) <= reach]
    hits = 0
    for i in range(SUBSAMPLES):
        for j in range(SUBSAMPLES):
            px, py = x + (i + 0.5) / SUBSAMPLES, y + (j + 0.5) / SUBSAMPLES
            hits += any(math.hypot(*_segment_offset(px, py, *s)) <= pen for s in near)
    return hits / (SUBSAMPLES * SUBSAMPLES)
