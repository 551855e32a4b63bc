#!/usr/bin/python3
"""Measures a recording of a 4-channel module: loudness per section (the sections and
their times come from the module's order list, speed and tempo), the short-term
loudness range, the energy in four bands (below 60 and 150 Hz, 150-600 Hz, above
4 kHz), clicks, and how alike the patterns and sections of the loop are; from the
module itself, when each instrument is first heard and how loud a hi-hat hit is
beside a kick, and how many settings of arpeggio, tone portamento and vibrato it uses.

usage: music_measure.py MODULE WAV [WAV...] [--start SECONDS] [--hook NAME]
                        [--kick NAME] [--hat NAME]

A WAV is 16-bit mono PCM whose first sample is the module's first (as kretox-capture's
--wav and openmpt123's render are); --start gives where the module starts when not.
Further WAVs (another player's render, another device) are set beside the first.
--hook, --kick and --hat name the samples of the tune's hook, the kick and the closed
hi-hat (default bell, kick, hihat).
"""
import argparse
import math
import sys
import wave

import numpy

FULL_SCALE = 32768.0
CLICK_JUMP = 0.3            # of full scale, between two neighbouring samples
# (label, from Hz, below Hz)
BANDS = [("<60Hz", 0.0, 60.0), ("<150Hz", 0.0, 150.0), ("150-600", 150.0, 600.0),
         (">4kHz", 4000.0, math.inf)]
WINDOW_S, HOP_S = 3.0, 1.0  # short-term loudness
SILENT_DB = -70.0           # windows below this do not count for the range
ALIKE_PERCENT = 50.0        # patterns or sections at least this alike are "alike"

HEADER_BYTES, PATTERN_BYTES, ROWS, CHANNELS = 1084, 1024, 64, 4
ORDERS_AT, SONG_LENGTH_AT = 952, 950
SAMPLES_AT, SAMPLE_HEADER_BYTES, SAMPLE_SLOTS, NAME_BYTES = 20, 30, 31, 22
FULL_VOLUME = 64
TICK_AT_TEMPO_1 = 2.5          # a tick lasts 2.5 / tempo seconds


# --- the module --------------------------------------------------------------------

def read_module(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < HEADER_BYTES:
        raise ValueError(f"{path}: shorter than a module header")
    length = data[SONG_LENGTH_AT]
    orders = list(data[ORDERS_AT:ORDERS_AT + 128])
    patterns = {}
    for number in range(max(orders) + 1):
        at = HEADER_BYTES + number * PATTERN_BYTES
        raw = data[at:at + PATTERN_BYTES]
        if len(raw) < PATTERN_BYTES:
            raise ValueError(f"{path}: pattern {number} is cut short")
        patterns[number] = [[tuple(raw[(row * CHANNELS + ch) * 4:(row * CHANNELS + ch) * 4 + 4])
                             for ch in range(CHANNELS)] for row in range(ROWS)]
    samples = read_samples(data, HEADER_BYTES + len(patterns) * PATTERN_BYTES)
    return orders[:length], patterns, samples


class Sample:
    def __init__(self, name, volume, data):
        self.name, self.volume = name, volume
        self.peak = max((abs(b - 256 if b > 127 else b) for b in data), default=0) / 128.0


def read_samples(data, at):
    """The 31 samples, 1-based as the patterns name them: slot 0 is None."""
    samples = [None]
    for slot in range(SAMPLE_SLOTS):
        header = data[SAMPLES_AT + slot * SAMPLE_HEADER_BYTES:][:SAMPLE_HEADER_BYTES]
        name = header[:NAME_BYTES].split(b"\0")[0].decode("latin-1")
        length = 2 * int.from_bytes(header[22:24], "big")
        samples.append(Sample(name, min(header[25], FULL_VOLUME), data[at:at + length]))
        at += length
    return samples


def cell_effect(cell):
    return cell[2] & 0x0F, cell[3]


def cell_sample(cell):
    return (cell[0] & 0xF0) | (cell[2] >> 4)


def cell_period(cell):
    return ((cell[0] & 0x0F) << 8) | cell[1]


def timeline(orders, patterns, seconds):
    """The sections played in the first `seconds`: (position, pattern, start, end).
    After the last order play goes on at the first, as the player's loop does."""
    sections = []
    for position, _, begin, end, entered in rows_played(orders, patterns, seconds):
        if entered:
            sections.append([position, orders[position], begin, end])
        sections[-1][3] = end
    return [tuple(s) for s in sections]


def rows_played(orders, patterns, seconds):
    """Each row as played in the first `seconds`: (position, row, start, end, whether
    the row enters its position)."""
    speed, tempo, clock = 6, 125, 0.0
    position, row = 0, 0
    loop_row, loop_count, entered = 0, 0, True
    while clock < seconds:
        pattern = patterns[orders[position]]
        jump, brk, delay, loop_to = None, None, 0, None
        for cell in pattern[row]:
            effect, value = cell_effect(cell)
            if effect == 0xF and value:
                speed, tempo = (value, tempo) if value < 0x20 else (speed, value)
            elif effect == 0xB:
                jump = value
            elif effect == 0xD:
                brk = (value >> 4) * 10 + (value & 0x0F)
            elif effect == 0xE and value >> 4 == 0xE:
                delay = value & 0x0F
            elif effect == 0xE and value >> 4 == 0x6:
                if value & 0x0F == 0:
                    loop_row = row
                elif loop_count == 0:
                    loop_count = value & 0x0F
                    loop_to = loop_row
                else:
                    loop_count -= 1
                    loop_to = loop_row if loop_count else None
        begin = clock
        clock += speed * (1 + delay) * TICK_AT_TEMPO_1 / tempo
        yield position, row, begin, clock, entered
        entered = False
        if loop_to is not None:
            row = loop_to
        elif jump is not None or brk is not None:
            position = jump if jump is not None else position + 1
            row = brk if brk is not None and brk < ROWS else 0
            loop_row, entered = 0, True
        else:
            row += 1
            if row == ROWS:
                position, row, loop_row, entered = position + 1, 0, 0, True
        if position >= len(orders):
            position = 0


def first_heard(orders, patterns, samples, seconds):
    """{sample name: the time its first note starts}, over the first `seconds`."""
    first = {}
    for position, row, begin, _, _ in rows_played(orders, patterns, seconds):
        for cell in patterns[orders[position]][row]:
            number = cell_sample(cell)
            if cell_period(cell) and 0 < number < len(samples):
                first.setdefault(samples[number].name, begin)
    return first


def hit_levels(orders, patterns, samples, name, seconds):
    """The peak of each hit of the named sample in the first `seconds`: the sample's own
    peak at the volume the hit is struck with (its set volume, or the sample's)."""
    levels = []
    for position, row, _, _, _ in rows_played(orders, patterns, seconds):
        for cell in patterns[orders[position]][row]:
            number = cell_sample(cell)
            if not cell_period(cell) or not 0 < number < len(samples):
                continue
            if samples[number].name != name:
                continue
            effect, value = cell_effect(cell)
            volume = min(value, FULL_VOLUME) if effect == 0xC else samples[number].volume
            levels.append(samples[number].peak * volume / FULL_VOLUME)
    return levels


def the_loop(sections):
    """The first run of order positions that play again: the sections of the loop."""
    seen = {}
    for index, section in enumerate(sections):
        if section[0] in seen:
            return sections[seen[section[0]]:index]
        seen[section[0]] = index
    return sections


def cells_alike(first, second):
    """Percent of the notes (cells not empty in either pattern) that are the same."""
    used = same = 0
    for row_a, row_b in zip(first, second):
        for a, b in zip(row_a, row_b):
            if any(a) or any(b):
                used += 1
                same += a == b
    return 100.0 * same / used if used else 100.0


def drums_alike(first, second):
    return cells_alike([row[:1] for row in first], [row[:1] for row in second])


# --- the sound ---------------------------------------------------------------------

def read_wav(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2 or w.getnchannels() != 1:
            raise ValueError(f"{path}: not 16-bit mono PCM")
        rate = w.getframerate()
        samples = numpy.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
    return samples.astype(numpy.float64), rate


def decibels(power):
    return 10 * math.log10(power) if power > 0 else -math.inf


def rms_db(samples):
    return decibels(numpy.mean((samples / FULL_SCALE) ** 2)) if len(samples) else -math.inf


def peak_db(samples):
    top = numpy.max(numpy.abs(samples)) / FULL_SCALE if len(samples) else 0
    return 20 * math.log10(top) if top > 0 else -math.inf


def band_shares(samples, rate):
    """Percent of the energy (DC left out) in each of BANDS."""
    if len(samples) < 2:
        return [0.0] * len(BANDS)
    power = numpy.abs(numpy.fft.rfft(samples - numpy.mean(samples))) ** 2
    hz = numpy.fft.rfftfreq(len(samples), 1.0 / rate)
    total = numpy.sum(power[1:]) or 1.0
    return [100.0 * numpy.sum(power[(hz > 0) & (hz >= low) & (hz < high)]) / total
            for _, low, high in BANDS]


def click_positions(samples):
    jumps = numpy.abs(numpy.diff(samples))
    return numpy.nonzero(jumps > CLICK_JUMP * FULL_SCALE)[0] + 1


def short_term_range(samples, rate):
    """Loudness of 3 s windows a second apart: (lowest, highest, 10th and 95th
    percentile) in dB, windows quieter than SILENT_DB left out."""
    width, hop = int(WINDOW_S * rate), int(HOP_S * rate)
    levels = [rms_db(samples[at:at + width]) for at in range(0, len(samples) - width + 1, hop)]
    levels = [v for v in levels if v > SILENT_DB]
    if not levels:
        return None
    return min(levels), max(levels), numpy.percentile(levels, 10), numpy.percentile(levels, 95)


def identical_percent(first, second):
    """Percent of the samples, where either is not silent, that are equal."""
    count = min(len(first), len(second))
    a, b = first[:count], second[:count]
    sounding = (a != 0) | (b != 0)
    total = numpy.count_nonzero(sounding)
    return 100.0 * numpy.count_nonzero(sounding & (a == b)) / total if total else 100.0


# --- the report --------------------------------------------------------------------

class Recording:
    """One WAV measured against the module's sections."""

    def __init__(self, path, start, orders, patterns):
        self.path = path
        samples, self.rate = read_wav(path)
        self.samples = samples[int(round(start * self.rate)):]
        self.seconds = len(self.samples) / self.rate
        self.sections = [s for s in timeline(orders, patterns, self.seconds) if s[2] < self.seconds]
        self.clicks = click_positions(self.samples)

    def cut(self, begin, end):
        return self.samples[int(round(begin * self.rate)):int(round(end * self.rate))]

    def section_level(self, begin, end):
        return rms_db(self.cut(begin, min(end, self.seconds)))

    def whole_section_levels(self):
        return [rms_db(self.cut(b, e)) for _, _, b, e in self.sections if e <= self.seconds]

    def clicks_per_100s(self):
        return len(self.clicks) * 100.0 / self.seconds if self.seconds else 0.0


def print_overview(rec):
    print(f"whole: {rms_db(rec.samples):6.2f} dB RMS, peak {peak_db(rec.samples):6.2f} dB")
    levels = short_term_range(rec.samples, rec.rate)
    if levels:
        low, high, p10, p95 = levels
        print(f"short-term loudness ({WINDOW_S:g} s windows): {low:.2f} to {high:.2f} dB, "
              f"range (95th - 10th percentile) {p95 - p10:.2f} dB")
    print("energy: " + ", ".join(f"{share:.1f} % {label}" for (label, _, _), share
                                 in zip(BANDS, band_shares(rec.samples, rec.rate))))
    s, rate = rec.samples, rec.rate
    print(f"clicks (jumps > {CLICK_JUMP:g} of full scale): {len(rec.clicks)}, "
          f"{rec.clicks_per_100s():.1f} per 100 s"
          + ("; first at " + ", ".join(f"{i / rate:.3f} s ({s[i - 1] / FULL_SCALE:+.2f}"
                                        f"->{s[i] / FULL_SCALE:+.2f})" for i in rec.clicks[:6])
             if len(rec.clicks) else ""))


def print_sections(rec):
    bands = "".join(f"{label + '%':>9s}" for label, _, _ in BANDS)
    print("order pattern   start     end    dB RMS   peak" + bands + " clicks")
    for position, pattern, begin, end in rec.sections:
        part = rec.cut(begin, min(end, rec.seconds))
        shares = "".join(f"{v:9.1f}" for v in band_shares(part, rec.rate))
        clicks = rec.clicks
        inside = numpy.count_nonzero((clicks >= begin * rec.rate) & (clicks < end * rec.rate))
        partial = " (cut short)" if end > rec.seconds else ""
        print(f"{position:5d} {pattern:7d} {begin:7.2f} {end:7.2f} {rms_db(part):9.2f} "
              f"{peak_db(part):6.2f}{shares} {inside:6d}{partial}")
    played = rec.whole_section_levels()
    if played:
        loudest = max(range(len(played)), key=played.__getitem__)
        print(f"sections: loudest {max(played):.2f} dB (order {rec.sections[loudest][0]}, "
              f"from {rec.sections[loudest][2]:.2f} s), quietest {min(played):.2f} dB, "
              f"spread {max(played) - min(played):.2f} dB")


def print_identity(rec, loop, patterns):
    in_loop = sorted({p for _, p, _, _ in loop})
    print(f"patterns in the loop: {' '.join(map(str, in_loop))} "
          f"(order list {' '.join(str(p) for _, p, _, _ in loop)})")
    print(f"orders repeating a pattern of the loop: {len(loop) - len(in_loop)}")
    pairs = [(a, b) for i, a in enumerate(in_loop) for b in in_loop[i + 1:]]
    for label, alike in (("pattern pairs with", cells_alike),
                         ("drum channel pairs with", drums_alike)):
        ranked = sorted(((alike(patterns[a], patterns[b]), a, b) for a, b in pairs), reverse=True)
        print(f"{label} >= {ALIKE_PERCENT:g} % of their notes alike: "
              f"{sum(v >= ALIKE_PERCENT for v, _, _ in ranked)} of {len(pairs)}; most alike: "
              + ", ".join(f"{a}~{b} {v:.0f} %" for v, a, b in ranked[:4]))
    heard = [s for s in loop if s[3] <= rec.seconds]
    if len(heard) < len(loop):
        print(f"sections: the recording holds {len(heard)} of the loop's {len(loop)}")
    same = sorted(((identical_percent(rec.cut(x[2], x[3]), rec.cut(y[2], y[3])), x[0], y[0])
                   for i, x in enumerate(heard) for y in heard[i + 1:]), reverse=True)
    if same:
        print(f"section pairs (by order) >= {ALIKE_PERCENT:g} % sample-identical: "
              f"{sum(v >= ALIKE_PERCENT for v, _, _ in same)} of {len(same)}; most alike: "
              + ", ".join(f"{a}~{b} {v:.1f} %" for v, a, b in same[:4]))


def print_comparison(recordings):
    """The recordings side by side, each against the first."""
    first = recordings[0]
    print("beside " + first.path + ":")
    for rec in recordings[1:]:
        print(f"  {rec.path}: {rec.seconds:.2f} s at {rec.rate} Hz")
    width = 10
    header = "".join(f"{'#' + str(i + 1):>{width}}" for i in range(len(recordings)))
    print(f"{'':28s}{header}")

    def row(label, values, form="{:.2f}"):
        print(f"{label:28s}" + "".join(f"{form.format(v):>{width}}" for v in values))

    row("whole dB RMS", [rms_db(r.samples) for r in recordings])
    row("peak dB", [peak_db(r.samples) for r in recordings])
    shares = [band_shares(r.samples, r.rate) for r in recordings]
    for index, (label, _, _) in enumerate(BANDS):
        row(f"% energy {label}", [s[index] for s in shares], "{:.1f}")
    row("clicks per 100 s", [r.clicks_per_100s() for r in recordings], "{:.1f}")
    common = first.sections[:min(len(r.sections) for r in recordings)]
    levels = [[r.section_level(begin, end) for _, _, begin, end in common] for r in recordings]
    for index, (position, pattern, _, _) in enumerate(common):
        row(f"order {position:3d} pattern {pattern:3d} dB", [each[index] for each in levels])
    for rec, own in zip(recordings[1:], levels[1:]):
        gap = max(abs(a - b) for a, b in zip(own, levels[0]))
        print(f"{rec.path}: sections differ from the first by at most {gap:.2f} dB")


def print_instruments(orders, patterns, samples, names, seconds):
    """When each instrument is first heard, and a closed hi-hat's hit beside a kick's."""
    first = first_heard(orders, patterns, samples, seconds)
    print("first heard: " + ", ".join(f"{name} {at:.2f} s" for name, at
                                      in sorted(first.items(), key=lambda item: item[1])))
    if names.hook in first:
        print(f"the hook ({names.hook}) first at {first[names.hook]:.2f} s")
    kicks = hit_levels(orders, patterns, samples, names.kick, seconds)
    hats = hit_levels(orders, patterns, samples, names.hat, seconds)
    if kicks and hats:
        print(f"hit peaks (sample peak x volume): {names.kick} median {numpy.median(kicks):.2f}, "
              f"{names.hat} median {numpy.median(hats):.2f}; "
              f"hat to kick {numpy.median(hats) / numpy.median(kicks):.2f}")


EFFECT_NAMES = {0x0: "arpeggio", 0x3: "tone portamento", 0x4: "vibrato"}


def print_effects(orders, patterns):
    """How varied the tricks are: each parameter of arpeggio, tone portamento and
    vibrato with the number of cells it is in, over the patterns of the order list."""
    counts = {effect: {} for effect in EFFECT_NAMES}
    for number in sorted(set(orders)):
        for row in patterns[number]:
            for cell in row:
                effect, value = cell_effect(cell)
                if effect in counts and (effect or value):
                    counts[effect][value] = counts[effect].get(value, 0) + 1
    for effect, name in EFFECT_NAMES.items():
        used = sorted(counts[effect].items())
        print(f"{name}: {len(used)} settings, "
              + ", ".join(f"{value:02X} x{n}" for value, n in used))


def report(module_path, wav_paths, start, names):
    orders, patterns, samples = read_module(module_path)
    recordings = [Recording(path, start, orders, patterns) for path in wav_paths]
    rec = recordings[0]
    loop = the_loop(timeline(orders, patterns, 3600.0))
    loop_start, loop_end = loop[0][2], loop[-1][3]
    print(f"{rec.path}: {rec.seconds:.2f} s at {rec.rate} Hz; module {module_path}: "
          f"{len(orders)} orders, {len(patterns)} patterns")
    print(f"song: intro {loop_start:.2f} s, then a loop of {loop_end - loop_start:.2f} s "
          f"(orders {loop[0][0]}-{loop[-1][0]})")
    print_instruments(orders, patterns, samples, names, loop_end)
    print_effects(orders, patterns)
    print_overview(rec)
    print()
    print_sections(rec)
    print()
    print_identity(rec, loop, patterns)
    if len(recordings) > 1:
        print()
        print_comparison(recordings)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("module")
    parser.add_argument("wav", nargs="+")
    parser.add_argument("--start", type=float, default=0.0)
    parser.add_argument("--hook", default="bell")
    parser.add_argument("--kick", default="kick")
    parser.add_argument("--hat", default="hihat")
    args = parser.parse_args()
    try:
        report(args.module, args.wav, args.start, args)
    except (OSError, ValueError, wave.Error, EOFError) as error:
        sys.stderr.write(f"music_measure: {error}\n")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
