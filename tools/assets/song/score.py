"""The piece: A minor, 125 BPM, four bars a pattern. An intro swells in and states the
B section's bell hook over the groove, so that it is heard within the first seconds of
the show; then the loop: theme A and its answer, the B section's bell hook and its
answer, A varied, a quiet breakdown with the lead echoed, a build (a snare roll, rising volume,
arpeggios twice as fast) into a drop of theme A and of the hook over it, and a closing
phrase whose turnaround leads back into theme A.

Channels: drums, bass, lead (or the hook's bell), chords (or the echo, the crash or a
counter line)."""
from song.instruments import (BASS, BELL, CRASH, HAT, KICK, LEAD, OPEN_HAT, PAD_MAJOR,
                              PAD_MINOR, PLUCK, SNARE, STAB, TOM)
from song.tracker import (BREAK, EXTENDED, FADE, FULL, GLIDE, JUMP, LEGATO_SPEED, MARKS,
                          NOTE_DELAY, RETRIGGER, SLIDE_UP, SONG_SPEED, SONG_TEMPO, VOLUME,
                          Pattern, drums, echo, fade_parameter, melody, pads, stabs, struck,
                          up)

DRUMS, BASS_CHANNEL, LEAD_CHANNEL, CHORD_CHANNEL = range(4)
PADS = {"m": PAD_MINOR, "M": PAD_MAJOR}
LOOP_ORDER = 2                   # the loop starts after the intro's two patterns
LEAD_VOLUME = 54

# One character a row: (note, sample, effect, parameter).
KIT = {
    "K": ("C-3", KICK, 0, 0),
    "S": ("C-3", SNARE, 0, 0),
    "g": ("C-3", SNARE, VOLUME, 0x12),                      # a ghost note
    "h": ("D-3", HAT, 0, 0),
    "i": ("D-3", HAT, VOLUME, 0x12),
    "j": ("D-3", HAT, EXTENDED, NOTE_DELAY | 3),            # half a row late
    "o": ("D-3", OPEN_HAT, 0, 0),
    "r": ("C-3", SNARE, EXTENDED, RETRIGGER | 3),           # two strokes in a row
    "R": ("C-3", SNARE, EXTENDED, RETRIGGER | 2),           # three
    "d": ("C-3", SNARE, EXTENDED, NOTE_DELAY | 3),
    "t": ("G-3", TOM, 0, 0),
    "m": ("D-3", TOM, 0, 0),
    "l": ("A-2", TOM, 0, 0),
}


def bass_bar(root, shape):
    """A bar of bass from a shape: R the root, O its octave, 3 its major third, F its
    fifth, b its seventh; the durations and marks as in any line."""
    steps = {"R": 0, "O": 12, "3": 4, "F": 7, "b": 10}
    out = []
    for token in shape.split():
        marks = "".join(c for c in token if c in MARKS)
        degree, rows = "".join(c for c in token if c not in MARKS).split(":")
        out.append(f"{'-' if degree == '-' else up(root, steps[degree])}:{rows}{marks}")
    return " ".join(out)


def bass_line(roots, shape):
    return " ".join(bass_bar(root, shape if isinstance(shape, str) else shape[i])
                    for i, root in enumerate(roots))


def pluck_bass(p, roots, shape, start=0, volume=None):
    struck(p, BASS_CHANNEL, PLUCK, bass_line(roots, shape), start, volume, gated=True)


def groove(p, bars):
    for bar, text in enumerate(bars):
        drums(p, DRUMS, text, KIT, 16 * bar)


# --- the intro -----------------------------------------------------------------------

def intro_swell():
    """Two bars: the A minor pad swells up from nothing, the theme's first three notes
    call softly and the free bass channel echoes them, hats creep in."""
    p = Pattern()
    p.speed(0, SONG_SPEED, SONG_TEMPO)
    pads(p, CHORD_CHANNEL, PADS, "A-2m<:32", volume=60, swell_from=16)
    line = "-:6 E-3:4 D-3:2 C-3:10 -:10"
    melody(p, LEAD_CHANNEL, LEAD, line, volume=48)
    echo(p, BASS_CHANNEL, LEAD, line, 0, volume=20)
    for step, row in enumerate(range(20, 32, 2)):
        p.note(DRUMS, row, "D-3", HAT, VOLUME, 0x06 + 4 * step)
    p.song_effect(31, BREAK, 0)
    return p


HOOK_BARS = ["A-3:3 F-3:3 C-3:2 A-3:3 G-3:3 F-3:2", "B-3:3 G-3:3 D-3:2 B-3:3 A-3:3 G-3:2",
             "G-3:3 E-3:3 B-2:2 E-3:3 F-3:3 G-3:2"]


def intro_hook():
    """The hook stated early: a crash, then the bell over four on the floor, echoed on
    the chord channel; the snare joins in the second bar, the pads halfway, and the
    lead's pick-up leads into A."""
    p = Pattern()
    groove(p, ["K.o.K.o.K.o.K.oi", "K.o.S.o.K.o.S.oi", "K.o.S.o.K.oKS.oi", "K.o.S.o.K.oiSgrr"])
    pluck_bass(p, ["F-1", "G-1", "E-1", "A-1"], "R:2 -:2 R:2 O:2 -:2 R:2 O:2 R:2")
    bell_line = " ".join(HOOK_BARS + ["A-3:3 E-3:3 C-3:2 A-2:2"])
    struck(p, LEAD_CHANNEL, BELL, bell_line, volume=FULL)
    struck(p, CHORD_CHANNEL, CRASH, "C-3:3", gated=True)
    echo(p, CHORD_CHANNEL, BELL, " ".join(HOOK_BARS[:2]), 0, volume=36, writer=struck,
         until=32)
    pads(p, CHORD_CHANNEL, PADS, "E-2m:14 A-2m:16", start=34, volume=44)
    melody(p, LEAD_CHANNEL, LEAD, "B-2:2 C-3:2 D-3:2", start=58, volume=LEAD_VOLUME)
    return p


# --- theme A -------------------------------------------------------------------------

# A bar's notes are slurred; each bar's first note is struck afresh (').
THEME_A = ["E-3:3 D-3:3 C-3:2 D-3:4 E-3:4'", "F-3:6 E-3:2 C-3:4 ~A-2:4'",
           "G-3:3 F-3:3 E-3:2 F-3:4 G-3:4'", "D-3:6 B-2:2 D-3:6 -:2"]
ANSWER_A = ["E-3:3 D-3:3 C-3:2 D-3:2 E-3:2 G-3:4'", "~A-3:6 G-3:2 F-3:4 C-3:4'",
            "D-3:3 B-2:3 D-3:2 G-3:4 F-3:4'", "E-3:8 D-3:2 C-3:2 B-2:2 -:2"]


def theme_a():
    p = Pattern()
    groove(p, ["K.h.S.hiK.hKS.h.", "K.h.S.hiK.h.S.hK", "K.h.S.hiK.hKS.h.", "K.h.S.hiK.hKSgrr"])
    pluck_bass(p, ["A-1", "F-1", "C-2", "G-1"], "R:2 R:2 O:2 R:2 R:1 R:1 O:2 R:2 O:2")
    stabs(p, CHORD_CHANNEL, STAB, "A-2m:6 A-2m:6 A-2m7:4 F-2M7:6 F-2M7:6 F-2M:4 "
                                  "C-3s4:6 C-3M:6 C-3M:4 G-2M:6 G-2s4:6 G-2M:4")
    melody(p, LEAD_CHANNEL, LEAD, " ".join(THEME_A), volume=LEAD_VOLUME)
    return p


def answer_a():
    p = Pattern()
    groove(p, ["KihiSihKiKhiSihi", "KihiSihKiKhiSihi", "KihiSihKiKhiSihg", "KihiSihKKgSgRdRR"])
    pluck_bass(p, ["A-1", "F-1", "G-1", "E-1"], "R:3 R:3 O:2 R:3 R:3 O:2")
    stabs(p, CHORD_CHANNEL, STAB, "A-2m:3 A-2m:3 A-2m:2 " * 2 + "F-2M:3 F-2M:3 F-2M:2 " * 2 +
          "G-2M:3 G-2M:3 G-2M:2 " * 2 + "E-2s4:3 E-2s4:3 E-2M:2 E-2d7:8")
    melody(p, LEAD_CHANNEL, LEAD, " ".join(ANSWER_A), volume=LEAD_VOLUME)
    return p


# --- the B section: a hook of its own, on the bell -------------------------------------

def hook_b():
    p = Pattern()
    groove(p, ["K..oh.i.S..hK.o.", "K..oh.i.S..hK.oh", "K..oh.i.S..hK.o.", "K..oh.i.S.ihKSoS"])
    struck(p, LEAD_CHANNEL, BELL,
           " ".join(HOOK_BARS + ["A-3:3 E-3:3 C-3:2 E-3:3 G-3:3 A-3:2"]))
    pluck_bass(p, ["F-1", "G-1", "E-1", "A-1"], "R:3 R:3 R:2 O:3 R:3 O:2", volume=60)
    pads(p, CHORD_CHANNEL, PADS, "F-2M:16 G-2M:16 E-2m:16 A-2m:16", volume=52)
    return p


def answer_b():
    p = Pattern()
    groove(p, ["K.jhS.jhK.jhS.jh", "K.jhS.jhKKjhS.jh", "K.jhS.jhK.jhS.jh", "K.jhSdjhKdSdrRRR"])
    bell = ["A-3:3 F-3:3 D-3:2 A-3:3 G-3:3 F-3:2", "G-3:3 D-3:3 B-2:2 D-3:3 F-3:3 G-3:2",
            "G-3:3 E-3:3 C-3:2 G-3:3 A-3:3 G-3:2", "G#3:3 E-3:3 B-2:2 E-3:3 G#3:3 B-3:2"]
    struck(p, LEAD_CHANNEL, BELL, " ".join(bell))
    pluck_bass(p, ["D-1", "G-1", "C-2", "E-1"], "R:2 O:2 R:2 O:2 R:2 O:2 R:2 O:2")
    echo(p, CHORD_CHANNEL, BELL, " ".join(bell[:2]), 0, volume=22, writer=struck, until=32)
    stabs(p, CHORD_CHANNEL, STAB, "C-3M:4 C-3M7:4 C-3M:4 C-3o:4 E-2s4:4 E-2M:4 E-2d7:8",
          start=32, volume=40)
    return p


# --- A varied, the breakdown, the build ----------------------------------------------

def theme_a_varied():
    """The theme with turns and audible glides, over held pads and a bass in
    sixteenths; ghost notes in the drums."""
    p = Pattern()
    groove(p, ["K.ogS.goK.ogSgo.", "K.ogS.goK.ogSgoK", "K.ogS.goK.ogSgo.", "K.ogS.goK.tmSlll"])
    pluck_bass(p, ["A-1", "F-1", "C-2", "G-1"], "R:1 R:1 O:1 R:1 " * 4, volume=56)
    pads(p, CHORD_CHANNEL, PADS, "A-2m:16 F-2M:16 C-3M:16 G-2M:16", volume=50)
    melody(p, LEAD_CHANNEL, LEAD,
           "E-3:3 D-3:3 C-3:2 D-3:2 E-3:1 F-3:1 E-3:4 ~A-3:6 G-3:2 F-3:2 E-3:2 C-3:4' "
           "G-3:3 F-3:3 E-3:2 D-3:2 E-3:2 G-3:4 ~B-3:6 A-3:2 G-3:2 F-3:2 D-3:2 -:2",
           volume=LEAD_VOLUME)
    return p


BREAKDOWN_LINE = ("F-3:6 E-3:2 D-3:8' C-3:6 D-3:2 E-3:8' "
                  "A-3:6 G-3:2 F-3:4 E-3:4 E-3:6 D-3:2 B-2:6 -:2")


def breakdown():
    """No drums: held bass gliding between roots, pads, the lead and its echo on the
    drum channel."""
    p = Pattern()
    melody(p, BASS_CHANNEL, BASS, "D-1:16 ~A-1:16 ~F-1:16 ~E-1:14 -:2", volume=16)
    pads(p, CHORD_CHANNEL, PADS, "D-2m:16 A-2m:16 F-2M:16 E-2M:16", volume=24)
    melody(p, LEAD_CHANNEL, LEAD, BREAKDOWN_LINE, volume=28)
    echo(p, DRUMS, LEAD, BREAKDOWN_LINE, 0, volume=14)
    return p


def build():
    """A snare roll from quarters to sixteenths, then at twice the tick rate (speed and
    tempo doubled, so rows keep their length) retriggered three and four strokes to a
    row; everything grows louder, and the arpeggios run twice as fast."""
    p = Pattern()
    p.speed(48, 2 * SONG_SPEED, 2 * SONG_TEMPO)
    for step, row in enumerate(range(0, 16, 4)):
        p.note(DRUMS, row, "C-3", SNARE, VOLUME, 0x14 + 3 * step)
    for step, row in enumerate(range(16, 32, 2)):
        p.note(DRUMS, row, "C-3", SNARE, VOLUME, 0x20 + 2 * step)
    for step, row in enumerate(range(32, 48)):
        p.note(DRUMS, row, "C-3", SNARE, VOLUME, 0x28 + step)
    # The last two rows hold their breath before the drop.
    for row in range(48, 62):
        # A stroke that names no sample keeps the volume the row before set.
        if row % 2 == 0:
            p.note(DRUMS, row, "C-3", SNARE, VOLUME, 0x30 + (row - 48))
        else:
            p.note(DRUMS, row, "C-3", 0, EXTENDED, RETRIGGER | (4 if row < 56 else 3))
    pluck_bass(p, ["F-1", "G-1"], "R:2 " * 8, volume=40)
    pluck_bass(p, ["A-1", "E-1"], ["R:1 O:1 " * 8, "R:2 " + "O:1 R:1 " * 6 + "-:2"], start=32)
    stabs(p, CHORD_CHANNEL, STAB, "F-2M:4 " * 4, volume=0x18)
    stabs(p, CHORD_CHANNEL, STAB, "G-2M:2 " * 8, start=16, volume=0x20)
    stabs(p, CHORD_CHANNEL, STAB, "A-2o:2 " * 8, start=32, volume=0x2C)
    stabs(p, CHORD_CHANNEL, STAB, "E-2d7:1 " * 14, start=48, volume=0x38)
    # The lead rises: long notes growing louder a few steps every sixth row, then a
    # slide up to the top note.
    p.note(LEAD_CHANNEL, 0, "C-3", LEAD, VOLUME, 0x14)
    for row, name in ((16, "D-3"), (32, "E-3"), (46, "G#3")):
        p.note(LEAD_CHANNEL, row, name, 0, GLIDE, LEGATO_SPEED)
    for row in range(3, 48, 6):
        p.effect(LEAD_CHANNEL, row, FADE, 0x10)
    for row in (60, 61):
        p.effect(LEAD_CHANNEL, row, SLIDE_UP, 0x01)
    for row in (62, 63):
        p.effect(LEAD_CHANNEL, row, FADE, fade_parameter(FULL, 2, p.ticks[row]))
    return p


# --- the drop and the closing ----------------------------------------------------------

def drop_a():
    """Theme A with everything: a crash on the chord channel, then chords in eighths;
    the speed and tempo of the song again after the build."""
    p = Pattern()
    p.speed(0, SONG_SPEED, SONG_TEMPO)
    groove(p, ["K.KoS.KoK.KoS.Ko", "K.KoS.KoK.KoS.Ko", "K.KoS.KoK.KoS.Ko", "K.KoS.KoKgSgRRRR"])
    # Octaves in sixteenths, played legato: the held bass never restarts.
    melody(p, BASS_CHANNEL, BASS, bass_line(["A-1", "F-1", "C-2", "G-1"], "R:1 O:1 " * 8),
           volume=48)
    struck(p, CHORD_CHANNEL, CRASH, "C-3:8")
    stabs(p, CHORD_CHANNEL, STAB,
          "A-2m:2 " * 4 + "F-2M:2 " * 8 + "C-3M:2 " * 8 + "G-2s4:2 " * 2 + "G-2M:2 " * 4
          + "G-2M:4", start=8, volume=60)
    melody(p, LEAD_CHANNEL, LEAD, " ".join(THEME_A[:3] + ["D-3:6 B-2:2 D-3:4 E-3:2 F-3:2"]),
           volume=64)
    return p


def drop_b():
    """The hook over the drop's drums, and under it theme A's notes drawn out as a
    counter line on the chord channel."""
    p = Pattern()
    groove(p, ["Ko.KSo.hKo.KSo.h", "Ko.KSo.hKo.KSo.h", "Ko.KSo.hKo.KSo.h", "Ko.KSo.hKdSdSdRR"])
    struck(p, LEAD_CHANNEL, BELL,
           " ".join(["A-3:3 F-3:3 C-3:2 A-3:2 C-3:2 F-3:2 G-3:2",
                     "B-3:3 G-3:3 D-3:2 B-3:2 D-3:2 G-3:2 A-3:2",
                     "B-3:3 G-3:3 E-3:2 B-3:2 E-3:2 G-3:2 B-3:2",
                     "A-3:3 E-3:3 C-3:2 A-3:3 G-3:3 E-3:2"]),
           volume=64)
    melody(p, BASS_CHANNEL, BASS, bass_line(["F-1", "G-1", "E-1", "A-1"], "R:1 O:1 " * 8),
           volume=48)
    melody(p, CHORD_CHANNEL, LEAD, "C-3:8 A-2:8 D-3:8 B-2:8 E-3:8 B-2:8 C-3:8 E-3:6 -:2", volume=52)
    return p


def closing():
    """The cadence: the line falls to A over D minor and E, rests on A, and the last
    bar's fill and pick-up lead back into theme A."""
    p = Pattern()
    groove(p, ["K..hS.h.K.h.S..h", "K..hS.h.K.h.S..h", "K..hS.h.K.h.S..h", "K.tttmmmlllSRRRR"])
    pluck_bass(p, ["D-1", "E-1", "A-1", "E-1"],
               ["R:2 R:2 O:2 R:2 R:2 R:2 O:2 R:2"] * 3 + ["R:4 3:4 F:4 b:4"])
    pads(p, CHORD_CHANNEL, PADS, "D-2m:16 E-2M:16 A-2m:16 E-2M:15", volume=50)
    melody(p, LEAD_CHANNEL, LEAD, "F-3:3 E-3:3 D-3:2 A-3:4 F-3:4' E-3:3 D-3:3 B-2:2 G#2:8 "
                                  "~A-2:12 -:4 -:10 B-2:2 C-3:2 D-3:2", volume=LEAD_VOLUME)
    p.song_effect(63, JUMP, LOOP_ORDER)
    return p


def song():
    """The patterns and the order list."""
    patterns = [intro_swell(), intro_hook(), theme_a(), answer_a(), hook_b(), answer_b(),
                theme_a_varied(), breakdown(), build(), drop_a(), drop_b(), closing()]
    return patterns, list(range(len(patterns)))

