"""Patterns and how lines of music are written into them: notes by name, effects, and
the writers for melodies, plucked and struck lines, chords and drums.

The player mixes without volume ramps, so a line never cuts a voice that still sounds
loud: a held instrument moves from note to note by tone portamento, or fades out by a
volume slide before the next note starts it again; a struck one has died away, or is
gated by a slide, before it is struck again."""
import math

ROWS = 64
CHANNELS = 4
TICKS = 6                        # a row's ticks at the song's speed

NOTE_NAMES = ["C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"]
PERIODS = [856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
           428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
           214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113]

# Effects.
ARPEGGIO, SLIDE_UP, GLIDE, VIBRATO = 0x0, 0x1, 0x3, 0x4
VIBRATO_FADE, FADE, JUMP, VOLUME, BREAK = 0x6, 0xA, 0xB, 0xC, 0xD
EXTENDED, SPEED = 0xE, 0xF
RETRIGGER, NOTE_DELAY = 0x90, 0xD0         # extended effects: the high nibble
LEGATO_SPEED = 0xFF              # a glide that lands within one tick
GLIDE_SPEED = 0x0C               # a glide one hears
SONG_SPEED, SONG_TEMPO = 6, 125
FULL = 64                        # the top of a channel's volume

# Arpeggio offsets (semitones up) of each chord quality, as 0xy: minor, major, minor and
# major sevenths, the dominant seventh, a suspended fourth and a bare fifth and octave.
CHORDS = {"m": 0x37, "M": 0x47, "m7": 0x3A, "M7": 0x4B, "d7": 0x4A, "s4": 0x57, "o": 0x7C}

# Vibrato grows with a held note: it waits a third of the note (at least two rows), and
# is slower and deeper on the long notes that end phrases than on passing ones.
VIBRATO_WAIT_SHARE, VIBRATO_LEAST_WAIT = 3, 2
VIBRATO_BY_LENGTH = [(4, 0x52), (6, 0x43), (8, 0x44), (12, 0x35)]


def note_index(name):
    return NOTE_NAMES.index(name[:2]) + 12 * (int(name[2]) - 1)


def note_name(index):
    return NOTE_NAMES[index % 12] + str(index // 12 + 1)


def up(name, semitones):
    return note_name(note_index(name) + semitones)


class Pattern:
    def __init__(self):
        self.cells = [[[0, 0, 0, 0] for _ in range(CHANNELS)] for _ in range(ROWS)]
        self.ticks = [TICKS] * ROWS
        self.song_effects = []

    def note(self, channel, row, name, sample, effect=0, parameter=0):
        period = PERIODS[note_index(name)] if name else 0
        self.cells[row][channel] = [sample, period, effect, parameter]

    def effect(self, channel, row, effect, parameter):
        self.cells[row][channel][2:] = [effect, parameter]

    def free(self, channel, row):
        return self.cells[row][channel][2:] == [0, 0]

    def speed(self, row, speed, tempo):
        """Speed and tempo from `row` on; the rows keep their length when the two
        change in proportion."""
        self.song_effects += [(row, SPEED, speed), (row, SPEED, tempo)]
        for later in range(row, ROWS):
            self.ticks[later] = speed

    def song_effect(self, row, effect, parameter):
        self.song_effects.append((row, effect, parameter))

    def encode(self):
        for row, effect, parameter in self.song_effects:
            # Effects of the song sit in any channel whose effect column is free.
            free = [c for c in reversed(range(CHANNELS)) if self.free(c, row)]
            assert free, f"row {row}: no free effect column for {effect:X}{parameter:02X}"
            self.effect(free[0], row, effect, parameter)
        self.song_effects = []
        out = bytearray()
        for row in self.cells:
            for sample, period, effect, parameter in row:
                out += bytes([(sample & 0xF0) | (period >> 8), period & 0xFF,
                              ((sample & 0x0F) << 4) | effect, parameter])
        return bytes(out)


MARKS = "~'<"


def tokens(text, start):
    """'E-3:3 D-3:3 -:2' -> (row, name, rows, marks) from `start` on; '-' is a rest,
    '~' glides into the note, "'" ends it before the next, '<' swells it in."""
    row = start
    for token in text.split():
        marks = {c for c in token if c in MARKS}
        name, rows = "".join(c for c in token if c not in MARKS).split(":")
        yield row, (None if name == "-" else name), int(rows), marks
        row += int(rows)


def fade_parameter(volume, rows, ticks):
    """The slide down (A0x) that silences `volume` within `rows` rows."""
    return min(15, max(1, math.ceil(volume / (rows * (ticks - 1)))))


def vibrato_of(rows):
    """The vibrato (4xy) of a note `rows` long, and the row within it where it begins."""
    shake = [v for least, v in VIBRATO_BY_LENGTH if rows >= least][-1]
    return shake, max(VIBRATO_LEAST_WAIT, rows // VIBRATO_WAIT_SHARE)


def melody(p, channel, sample, text, start=0, volume=48, vibrato=None, until=ROWS):
    """A held instrument: the first note after a rest starts the sample at `volume`,
    the next ones are reached by portamento without restarting it ('~': a glide one
    hears), and a note before a rest, or marked "'", fades out over its last row or
    two; a note of one row fades over the rest that follows it. Notes of four rows or
    more get vibrato, by their length (vibrato_of) or the `vibrato` given. Nothing
    sounds on from `until`."""
    notes = [(row, name, min(rows, until - row), marks)
             for row, name, rows, marks in tokens(text, start) if row < until]
    if notes and notes[-1][2] == 1 and notes[-1][0] + 1 >= until:
        notes[-1] = (notes[-1][0], None, 1, set())     # no room left to fade it
    sounding = None
    for index, (row, name, rows, marks) in enumerate(notes):
        following = notes[index + 1] if index + 1 < len(notes) else None
        last = (following is None or following[1] is None or "'" in marks
                or following[1] == name or row + rows >= until)
        if name is None:
            continue
        if sounding is None:
            p.note(channel, row, name, sample, VOLUME, volume)
        else:
            p.note(channel, row, name, 0, GLIDE, GLIDE_SPEED if "~" in marks else LEGATO_SPEED)
        sounding = None if last else name
        if last and rows == 1:
            assert following is None or following[1] is None, f"row {row}: no room to fade"
            p.effect(channel, row + 1, FADE, fade_parameter(volume, 1, p.ticks[row + 1]))
            continue
        fade_rows = 0 if not last else (2 if rows >= 4 and "'" not in marks else 1)
        shake, wait = vibrato_of(rows) if rows >= 4 else (0, rows)
        shake = vibrato or shake
        for hold in range(row + 1, row + rows):
            fading = hold >= row + rows - fade_rows
            shaking = rows >= 4 and hold >= row + wait
            if fading:
                slide = fade_parameter(volume, fade_rows, p.ticks[hold])
                p.effect(channel, hold, VIBRATO_FADE if shaking else FADE, slide)
            elif shaking:
                p.effect(channel, hold, VIBRATO, shake)


def echo(p, channel, sample, text, start, delay=3, volume=20, writer=None, until=ROWS):
    """The line again, later and softer, cut off at `until`; `writer` is `struck` for a
    struck instrument, `melody` when None."""
    (writer or melody)(p, channel, sample, text, start + delay, volume, until=until)


def struck(p, channel, sample, text, start=0, volume=None, gated=False, until=ROWS):
    """A one-shot instrument: each note starts the sample, at `volume` (its own when
    None); none starts from `until` on. Gated, a note fades out over its last row, so
    that the next starts from silence; a note of one row fades over its own ticks, at
    its sample's volume."""
    for row, name, rows, marks in tokens(text, start):
        if name is None or row >= until:
            continue
        if gated and rows == 1:
            p.note(channel, row, name, sample, FADE, fade_parameter(FULL * 4 // 5, 1, p.ticks[row]))
            continue
        if volume is None:
            p.note(channel, row, name, sample)
        else:
            p.note(channel, row, name, sample, VOLUME, volume)
        if gated:
            end = row + rows - 1
            p.effect(channel, end, FADE, fade_parameter(volume or FULL, 1, p.ticks[end]))


def stabs(p, channel, sample, text, start=0, volume=None):
    """Struck chords: 'A-2m:4' strikes A-2 and arpeggiates the minor chord over the
    note's rows, since a channel holds one note. A `volume` takes the first chord's
    effect column, so that chord starts on its root alone; the chords after it keep
    the volume by naming no sample."""
    first = True
    for row, name, rows, marks in tokens(text, start):
        if name is None:
            continue
        root, quality = name[:3], CHORDS[name[3:]]
        if first and volume is not None:
            p.note(channel, row, root, sample, VOLUME, volume)
        else:
            p.note(channel, row, root, sample if first else 0, ARPEGGIO, quality)
        first = False
        for hold in range(row + 1, row + rows):
            p.effect(channel, hold, ARPEGGIO, quality)


def pads(p, channel, samples, text, start=0, volume=40, swell_from=None):
    """Held chords from chord samples ('A-2m:16': `samples` maps the quality to its
    sample): each fades out over its last two rows and the next starts afresh. A chord
    marked '<' swells up from `swell_from` over its first half."""
    for row, name, rows, marks in tokens(text, start):
        if name is None:
            continue
        root, sample = name[:3], samples[name[3:]]
        level = swell_from if "<" in marks and swell_from is not None else volume
        p.note(channel, row, root, sample, VOLUME, level)
        rising = rows // 2 if level < volume else 0
        for hold in range(row + 1, row + 1 + rising):
            ticks_left = (row + 1 + rising - hold) * (p.ticks[hold] - 1)
            step = min(15, math.ceil((volume - level) / ticks_left))
            p.effect(channel, hold, FADE, step << 4)
            level = min(FULL, level + step * (p.ticks[hold] - 1))
        for hold in (row + rows - 2, row + rows - 1):
            p.effect(channel, hold, FADE, fade_parameter(level, 2, p.ticks[hold]))


def drums(p, channel, text, kit, start=0):
    """One character a row; '.' leaves the row empty; `kit` maps the others to
    (note, sample, effect, parameter)."""
    for offset, mark in enumerate(text.replace(" ", "")):
        if mark == ".":
            continue
        name, sample, effect, parameter = kit[mark]
        p.note(channel, start + offset, name, sample, effect, parameter)
