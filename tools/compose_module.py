#!/usr/bin/env python3
"""Composes the intro's module: a 31-sample, 4-channel "M.K." module whose instruments
are synthesised here. Writes the same bytes on every run.

usage: compose_module.py OUTPUT
"""
import math
import struct
import sys

# A sample played at C-2 (period 428) on a PAL machine runs at this rate; instruments
# are drawn for the note they are mostly played at.
RATE_C2 = 8287
RATE_C3 = 2 * RATE_C2
PEAK = 118                      # headroom below 127 so that nothing wraps
ROWS = 64
CHANNELS = 4
SAMPLE_SLOTS = 31

NOTE_NAMES = ["C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"]
PERIODS = [856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
           428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
           214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113]

# Channel roles.
DRUMS, BASS, LEAD, CHORD = range(4)

# Effects.
ARPEGGIO, SLIDE_UP, SLIDE_DOWN, GLIDE, VIBRATO = 0x0, 0x1, 0x2, 0x3, 0x4
VIBRATO_FADE, JUMP, VOLUME, BREAK, SPEED, FADE = 0x6, 0xB, 0xC, 0xD, 0xF, 0xA


# --- instruments -------------------------------------------------------------------

def noise(seed):
    """A fixed pseudo-random sequence in -1..1."""
    state = seed
    while True:
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        yield (state >> 15) / 32768.0 - 1.0


def to_bytes(values, peak=PEAK):
    top = max(abs(v) for v in values) or 1.0
    return bytes((int(round(v / top * peak)) & 0xFF) for v in values)


def even(data):
    return data if len(data) % 2 == 0 else data + b"\0"


def one_shot(values):
    # The first two bytes stay silent: the convention for samples that do not loop.
    return even(b"\0\0" + to_bytes(values))


def kick():
    count = int(0.24 * RATE_C2)
    phase, out = 0.0, []
    for i in range(count):
        t = i / RATE_C2
        phase += 2 * math.pi * (48 + 120 * math.exp(-t / 0.025)) / RATE_C2
        out.append(math.sin(phase) * math.exp(-t / 0.11))
    return one_shot(out)


def snare():
    count = int(0.17 * RATE_C3)
    hiss, out = noise(7), []
    for i in range(count):
        t = i / RATE_C3
        body = math.sin(2 * math.pi * 185 * t) * math.exp(-t / 0.035)
        out.append(0.55 * body + 0.75 * next(hiss) * math.exp(-t / 0.055))
    return one_shot(out)


def hihat():
    count = int(0.07 * RATE_C3)
    hiss, last, out = noise(11), 0.0, []
    for i in range(count):
        t = i / RATE_C3
        value = next(hiss)
        out.append((value - last) * math.exp(-t / 0.018))   # the difference keeps the top
        last = value
    return one_shot(out)


def harmonic_cycle(length, cycles, amplitudes):
    """`cycles` periods of a wave with the given harmonic amplitudes in `length` bytes."""
    return [sum(a * math.sin(2 * math.pi * n * cycles * i / length)
                for n, a in enumerate(amplitudes, start=1))
            for i in range(length)]


def saw(harmonics):
    return [1.0 / n for n in range(1, harmonics + 1)]


def pulse(duty, harmonics):
    return [math.sin(math.pi * n * duty) / n for n in range(1, harmonics + 1)]


def detuned(length, cycles, amplitudes, second_weight):
    """Two voices a few cents apart in one loop: a slow chorus beat."""
    first = harmonic_cycle(length, cycles, amplitudes)
    second = harmonic_cycle(length, cycles + 1, amplitudes)
    return [a + second_weight * b for a, b in zip(first, second)]


def bass():
    # 64 bytes a period: an octave below the 32-byte instruments at the same note.
    amplitudes = saw(10)
    amplitudes[0] += 0.6
    return to_bytes(harmonic_cycle(64, 1, amplitudes))


def lead():
    return to_bytes(detuned(4096, 128, pulse(0.3, 9), 0.45))


def pad():
    return to_bytes(detuned(4096, 128, saw(7), 0.8))


def chip():
    return to_bytes(harmonic_cycle(32, 1, [1.0, 0, 0.33, 0, 0.2, 0, 0.14]))


# Sample slot (1-based) -> (name, data, volume, looped).
INSTRUMENTS = [
    ("kick", kick(), 64, False),
    ("snare", snare(), 62, False),
    ("hihat", hihat(), 38, False),
    ("bass", bass(), 64, True),
    ("lead", lead(), 62, True),
    ("pad", pad(), 56, True),
    ("chip", chip(), 38, True),
]
KICK, SNARE, HAT, BASS_SMP, LEAD_SMP, PAD_SMP, CHIP_SMP = range(1, 8)


# --- notes and patterns ------------------------------------------------------------

def note_index(name):
    return NOTE_NAMES.index(name[:2]) + 12 * (int(name[2]) - 1)


def note_name(index):
    return NOTE_NAMES[index % 12] + str(index // 12 + 1)


def up(name, semitones):
    return note_name(note_index(name) + semitones)


class Pattern:
    def __init__(self):
        self.cells = [[[0, 0, 0, 0] for _ in range(CHANNELS)] for _ in range(ROWS)]

    def note(self, channel, row, name, sample, effect=0, parameter=0):
        self.cells[row][channel] = [sample, PERIODS[note_index(name)], effect, parameter]

    def effect(self, channel, row, effect, parameter):
        self.cells[row][channel][2:] = [effect, parameter]

    def hold(self, channel, first, last, effect, parameter):
        """An effect that acts only on its own rows, carried over a held note."""
        for row in range(first, last + 1):
            self.effect(channel, row, effect, parameter)

    def encode(self):
        out = bytearray()
        for row in self.cells:
            for sample, period, effect, parameter in row:
                out += bytes([(sample & 0xF0) | (period >> 8), period & 0xFF,
                              ((sample & 0x0F) << 4) | effect, parameter])
        return bytes(out)


MINOR, MAJOR = 0x37, 0x47
BAR = 16


def drums(p, bars=range(4), snare=True, fill=False):
    for bar in bars:
        base = bar * BAR
        for offset, sample in ((0, KICK), (8, KICK), (2, HAT), (6, HAT), (10, HAT), (14, HAT)):
            p.note(DRUMS, base + offset, "C-2" if sample == KICK else "C-3", sample)
        for offset in (4, 12):
            if snare:
                p.note(DRUMS, base + offset, "C-3", SNARE)
            else:
                p.note(DRUMS, base + offset, "C-3", HAT, VOLUME, 0x30)
        if bar % 2 == 1:
            p.note(DRUMS, base + 11, "C-2", KICK, VOLUME, 0x30)
    if fill:
        for step, row in enumerate(range(56, 64)):
            p.note(DRUMS, row, "C-3", SNARE, VOLUME, 0x18 + 5 * step)


def bass_line(p, roots, style="drive"):
    offsets = {"drive": [(0, 0), (2, 0), (4, 12), (6, 0), (8, 0), (10, 12), (12, 0), (14, 12)],
               "skip": [(0, 0), (3, 0), (6, 12), (8, 0), (11, 0), (14, 12)]}[style]
    for bar, root in enumerate(roots):
        for offset, octave in offsets:
            p.note(BASS, bar * BAR + offset, up(root, octave), BASS_SMP)


def chords(p, progression, rows=(0, 6, 12), sample=CHIP_SMP):
    for bar, (root, quality) in enumerate(progression):
        base = bar * BAR
        p.hold(CHORD, base, base + BAR - 1, ARPEGGIO, quality)
        for offset in rows:
            p.note(CHORD, base + offset, root, sample, ARPEGGIO, quality)


def melody(p, channel, notes, sample=LEAD_SMP):
    """notes: (row, name) or (row, name, effect, parameter); None as name carries an
    effect over a held note."""
    for entry in notes:
        row, name = entry[0], entry[1]
        effect, parameter = (entry[2], entry[3]) if len(entry) == 4 else (0, 0)
        if name is None:
            p.effect(channel, row, effect, parameter)
        else:
            p.note(channel, row, name, sample, effect, parameter)


def vibrato(first, last, parameter=0x43):
    return [(row, None, VIBRATO, parameter) for row in range(first, last + 1)]


AM, F, C, G = ("A-1", MINOR), ("F-1", MAJOR), ("C-2", MAJOR), ("G-1", MAJOR)
DM, E = ("D-2", MINOR), ("E-1", MAJOR)

LEAD_A1 = ([(0, "E-3"), (6, "D-3"), (8, "C-3"), (10, "B-2"), (12, "C-3")] + vibrato(2, 5) + vibrato(13, 15)
           + [(16, "A-2")] + vibrato(18, 23) + [(24, "C-3"), (26, "A-2"), (28, "F-3")] + vibrato(29, 31)
           + [(32, "E-3")] + vibrato(34, 39, 0x44) + [(40, "G-3"), (42, "E-3"), (44, "C-3"), (46, "D-3")]
           + [(48, "D-3")] + vibrato(50, 55) + [(56, "C-3", GLIDE, 0x08), (57, None, GLIDE, 0),
                                                 (58, "B-2", GLIDE, 0x08), (59, None, GLIDE, 0),
                                                 (60, "G-2"), (62, "A-2")])

LEAD_A2 = ([(0, "E-3"), (2, "A-3"), (4, "G-3"), (6, "E-3"), (8, "D-3"), (10, "E-3")] + vibrato(11, 15)
           + [(16, "C-3")] + vibrato(18, 23) + [(24, "A-2"), (26, "C-3"), (28, "D-3"), (30, "E-3")]
           + [(32, "D-3")] + vibrato(34, 39) + [(40, "B-2"), (42, "G-2"), (44, "B-2"), (46, "D-3")]
           + [(48, "B-2"), (52, "G#2")] + vibrato(53, 57, 0x45)
           + [(row, None, VIBRATO_FADE, 0x03) for row in range(58, 64)])

LEAD_B1 = ([(0, "F-3")] + vibrato(2, 7) + [(8, "E-3"), (10, "D-3"), (12, "C-3"), (14, "D-3")]
           + [(16, "D-3")] + vibrato(18, 23) + [(24, "B-2"), (28, "D-3")] + vibrato(29, 31)
           + [(32, "E-3")] + vibrato(34, 39) + [(40, "G-3"), (44, "E-3", GLIDE, 0x10), (45, None, GLIDE, 0),
                                                 (46, "D-3")]
           + [(48, "C-3")] + vibrato(50, 55, 0x44) + [(56, "E-3"), (60, "A-3")] + vibrato(61, 63))

LEAD_B2 = ([(0, "A-3")] + vibrato(2, 7) + [(8, "G-3"), (12, "F-3")]
           + [(16, "G-3")] + vibrato(18, 23) + [(24, "F-3"), (28, "D-3")]
           + [(32, "E-3")] + vibrato(34, 39, 0x34) + vibrato(40, 47, 0x46)
           + [(48, "G#3")] + vibrato(50, 55) + [(56, "B-3")]
           + [(row, None, SLIDE_DOWN, 0x04) for row in range(60, 64)])


def with_glides(notes, rows):
    """The same line, gliding into the notes that start on `rows`."""
    out = []
    for entry in notes:
        if entry[0] in rows and entry[1] is not None:
            out.append((entry[0], entry[1], GLIDE, 0x20))
        else:
            out.append(entry)
    return out


def intro_swell():
    p = Pattern()
    for channel, notes in ((LEAD, ("E-2", "D-2")), (CHORD, ("A-1", "G-1"))):
        # The first chord swells up from nearly nothing; the second comes in full.
        p.note(channel, 0, notes[0], PAD_SMP, VOLUME, 0x04)
        p.hold(channel, 1, 12, FADE, 0x10)
        p.note(channel, BAR, notes[1], PAD_SMP, VOLUME, 0x38)
    p.note(BASS, 0, "A-1", BASS_SMP, VOLUME, 0x28)
    p.note(BASS, 16, "G-1", BASS_SMP, VOLUME, 0x28)
    for step, row in enumerate(range(24, 32)):
        p.note(DRUMS, row, "C-3", HAT, VOLUME, 0x08 + 4 * step)
    p.effect(DRUMS, 0, SPEED, 0x06)
    p.effect(DRUMS, 31, BREAK, 0x00)
    return p


def intro_groove():
    p = Pattern()
    drums(p, snare=False)
    bass_line(p, ["A-1", "F-1", "C-2", "G-1"])
    chords(p, [AM, F, C, G])
    for bar, name in enumerate(("E-2", "F-2", "E-2", "D-2")):
        p.note(LEAD, bar * BAR, name, PAD_SMP)
        p.hold(LEAD, bar * BAR + 8, bar * BAR + 15 if bar < 3 else bar * BAR + 7, FADE, 0x01)
    melody(p, LEAD, [(56, "E-2"), (58, "G-2"), (60, "A-2"), (62, "B-2")])
    return p


def section(lead_line, progression, roots, fill, bass_style="drive", glide_rows=()):
    p = Pattern()
    drums(p, fill=fill)
    bass_line(p, roots, bass_style)
    chords(p, progression)
    melody(p, LEAD, with_glides(lead_line, glide_rows))
    return p


def breakdown():
    p = Pattern()
    for bar, name in enumerate(("D-2", "A-1", "F-1", "E-1")):
        base = bar * BAR
        p.note(DRUMS, base, "C-2", KICK, VOLUME, 0x30)
        p.note(DRUMS, base + 8, "C-3", HAT, VOLUME, 0x10)
        p.note(BASS, base, name, BASS_SMP)
        p.note(LEAD, base, up(name, 12), PAD_SMP, VOLUME, 0x10)
        p.hold(LEAD, base + 1, base + 10, FADE, 0x20)
    chords(p, [DM, AM, F, E], rows=(0, 8))
    return p


def build():
    p = Pattern()
    for bar, name in enumerate(("D-2", "A-1", "F-1", "E-1")):
        p.note(BASS, bar * BAR, name, BASS_SMP)
        p.note(BASS, bar * BAR + 8, up(name, 12), BASS_SMP)
    chords(p, [DM, AM, F, E], rows=(0, 4, 8, 12))
    for row in range(0, 32, 4):
        p.note(DRUMS, row, "C-2", KICK)
    for step, row in enumerate(range(32, 48, 2)):
        p.note(DRUMS, row, "C-3", SNARE, VOLUME, 0x14 + 3 * step)
    for step, row in enumerate(range(48, 64)):
        p.note(DRUMS, row, "C-3", SNARE, VOLUME, 0x28 + step)
    melody(p, LEAD, [(0, "A-2")] + vibrato(2, 11) + [(12, "D-3"), (16, "C-3")] + vibrato(18, 31, 0x44)
           + [(32, "A-2"), (40, "C-3"), (44, "D-3"), (48, "B-2")] + vibrato(49, 51)
           + [(row, None, SLIDE_UP, 0x01) for row in range(52, 64)])
    return p


def closing(lead_line):
    p = section(lead_line, [AM, F, G, E], ["A-1", "F-1", "G-1", "E-1"], fill=True)
    p.effect(BASS, 63, JUMP, LOOP_ORDER)
    return p


LOOP_ORDER = 2   # the loop skips the intro


def song():
    patterns = [
        intro_swell(),                                                           # 0
        intro_groove(),                                                          # 1
        section(LEAD_A1, [AM, F, C, G], ["A-1", "F-1", "C-2", "G-1"], False),    # 2 A
        section(LEAD_A2, [AM, F, G, E], ["A-1", "F-1", "G-1", "E-1"], True),     # 3
        section(LEAD_B1, [DM, G, C, AM], ["D-1", "G-1", "C-2", "A-1"], False, "skip"),   # 4 B
        section(LEAD_B2, [F, G, E, E], ["F-1", "G-1", "E-1", "E-1"], True, "skip"),      # 5
        section(LEAD_A1, [AM, F, C, G], ["A-1", "F-1", "C-2", "G-1"], False,
                glide_rows=(8, 24, 40)),                                         # 6 A'
        section(LEAD_A2, [AM, F, G, E], ["A-1", "F-1", "G-1", "E-1"], True,
                glide_rows=(4, 28, 44)),                                         # 7
        breakdown(),                                                             # 8
        build(),                                                                 # 9
        closing(LEAD_A2),                                                        # 10
    ]
    orders = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 10]
    return patterns, orders


# --- the file ----------------------------------------------------------------------

def padded(text, length):
    return text.encode("ascii")[:length].ljust(length, b"\0")


def sample_header(slot):
    if slot >= len(INSTRUMENTS):
        return padded("", 22) + struct.pack(">HBBHH", 0, 0, 0, 0, 1)
    name, data, volume, looped = INSTRUMENTS[slot]
    words = len(data) // 2
    loop_start, loop_words = (0, words) if looped else (0, 1)
    return padded(name, 22) + struct.pack(">HBBHH", words, 0, volume, loop_start, loop_words)


def module_bytes():
    patterns, orders = song()
    out = bytearray(padded("kretox intro", 20))
    for slot in range(SAMPLE_SLOTS):
        out += sample_header(slot)
    out += bytes([len(orders), 127]) + bytes(orders).ljust(128, b"\0") + b"M.K."
    for pattern in patterns:
        out += pattern.encode()
    for _, data, _, _ in INSTRUMENTS:
        out += data
    return bytes(out)


def main():
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    with open(sys.argv[1], "wb") as f:
        f.write(module_bytes())
    return 0


if __name__ == "__main__":
    sys.exit(main())
