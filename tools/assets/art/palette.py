"""The backdrop's palette: 256 entries of (red, green, blue), each 0..63.

The effects own the floor (16..65) and sky (80..94) entries; the pictures draw with the
greys and the text greens. The other entries are never seen in the show and hold the
colour ramps a paint program of the time would have offered.
"""

# EGA colours, with black at 1 and a dark red at 2 in place of blue and green.
EGA = [(0, 0, 0), (0, 0, 0), (48, 0, 0), (0, 42, 42), (42, 0, 0), (42, 0, 42), (42, 21, 0),
       (42, 42, 42), (21, 21, 21), (21, 21, 63), (21, 63, 21), (21, 63, 63), (63, 21, 21),
       (63, 21, 63), (63, 63, 21), (63, 63, 63)]

FLOOR_RED = (59, 0, 0)
FLOOR_YELLOW = (63, 49, 0)
GREY_LEVELS = [0, 4, 9, 14, 18, 23, 28, 33, 38, 43, 48, 53, 58, 63]
SKY_GREENS = [0, 0, 0, 0, 0, 13, 27, 41]
SKY_BLUES = [28, 36, 45, 54, 63, 63, 63, 63]

# The green ramp from bright to dark; the text takes 100, 104, 109 and 111.
GREEN_RAMP = [63, 60, 58, 55, 53, 50, 47, 44, 41, 38, 35, 32, 29, 25, 22, 19, 16]
GREEN_RAMP_RED = 1

# Seven ramps of sixteen, dark to bright, at 112..223.
RAMP_TARGETS = [(63, 0, 0), (63, 32, 0), (63, 63, 0), (0, 63, 32), (0, 63, 63), (24, 24, 63),
                (63, 0, 63)]
RAMP_LENGTH = 16
HUE_STEPS = 23


def _sky():
    rising = [(0, g, b) for g, b in zip(SKY_GREENS, SKY_BLUES)]
    return rising + rising[-2::-1]


def _green_ramp():
    return [(GREEN_RAMP_RED, g, 0) for g in GREEN_RAMP]


def _ramps():
    entries = []
    for target in RAMP_TARGETS:
        for k in range(RAMP_LENGTH):
            entries.append(tuple((c * (k + 1) + RAMP_LENGTH // 2) // RAMP_LENGTH for c in target))
    return entries


def _hue(k):
    """Entry k of a circle of hues at full brightness, red first."""
    sector, within = divmod(k * 6 * 63 // HUE_STEPS, 63)
    rise, fall = within, 63 - within
    return [(63, rise, 0), (fall, 63, 0), (0, 63, rise), (0, fall, 63), (rise, 0, 63),
            (63, 0, fall)][sector]


def backdrop_palette():
    palette = (EGA + [FLOOR_RED] * 25 + [FLOOR_YELLOW] * 25
               + [(g, g, g) for g in GREY_LEVELS] + _sky() + _green_ramp() + _ramps()
               + [(0, 0, 0)] * 8 + [_hue(k) for k in range(HUE_STEPS)] + [(63, 63, 63)])
    assert len(palette) == 256
    return palette
