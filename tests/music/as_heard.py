#!/usr/bin/python3
"""The music as heard, held against an independent player: the first seconds of each
device's mix as kretox-capture records it, beside the same module rendered by
openmpt123 at the same rate (no interpolation, no volume ramps, as the intro's player
mixes), brought to the device's output levels; and the loop's length, from the
module's order list, speeds and tempos, against where the intro's sound repeats.

And ProTracker's own rules, where trackers differ, on a small module written here: an
arpeggio (another tracker orders its notes otherwise), a portamento up past the
Amiga's highest note, where ProTracker holds the pitch (another lets it run on, or
cuts the note), and vibratos after tone portamentos, whose pitch ProTracker takes from
where the slide left it: the pitch heard, frame by frame, beside the independent
player's.

usage: as_heard.py KRETOX-CAPTURE MODULE

No figure here is taken from the module: both players render the committed file when
the test runs, and the bounds are shown to bite on it (the reference rendered with
interpolation, and with its tempos one BPM up and down, must fall outside them).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import wave

import numpy

sys.dont_write_bytecode = True   # nothing of the test in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "bench"))
from music_measure import read_module, the_loop, timeline  # noqa: E402  (independent of libxmp)

SET_SPEED, FIRST_TEMPO = 0xF, 0x20
DEFAULT_TEMPO = 125
SECONDS = 8                   # of music compared, from the module's first sample
ENVELOPE_WINDOW_S = 0.02      # loudness envelope: RMS over 20 ms
BANDS_PER_OCTAVE = 3
LOWEST_BAND_HZ = 50.0
# A tempo off by 1 BPM drifts the envelope by 64 ms over 8 s (three windows): its
# correlation falls to about 0.6. Mixing without interpolation leaves the images of
# every sample's steps in the top octave (a quarter of the rate to a half): linear or
# cubic interpolation takes a decibel or more from each of its bands.
ENVELOPE_CORRELATION_AT_LEAST = 0.90
BAND_DISTANCE_DB_AT_MOST = 0.6
TOP_OCTAVE_DISTANCE_DB_AT_MOST = 0.45
# The loop, found in the intro's sound where its opening repeats.
LOOP_PROBE_S = 2.0            # of sound from the loop's start, looked for again
LOOP_SEARCH_S = 2.0           # either side of where the order list puts the repeat
LOOP_TOLERANCE_S = 0.002
LOOP_LIKENESS_AT_LEAST = 0.95

# The pitch heard in frames of 40 ms, 10 ms apart: within 1 % of the reference's in all
# but a few of each part (where a frame straddles a change of note the two players may
# pick either: an arpeggio changes note every tick). Other trackers' rules put 5 % of the
# vibratos' frames off, and two thirds or more of the others'.
PITCH_FRAME_S, PITCH_HOP_S = 0.04, 0.01
PITCH_TOLERANCE = 0.01
ROW_S = 6 * 2.5 / DEFAULT_TEMPO   # the default speed and tempo
# (part, first row, row after it, share of its frames that may be off)
QUIRK_PARTS = [("the arpeggio", 0, 12, 0.10), ("the slide past the highest note", 12, 24, 0.10),
               ("the vibratos after tone portamentos", 24, 64, 0.02)]

PIT_HZ = 1193182              # the speaker's pulse width counts in the timer's clock
FULL_SCALE = 32768.0
# The menu's devices and rates, and the README's levels for each.
DEVICES = [("F1", "PC speaker", 10000), ("F2", "PC speaker", 20000),
           ("F3", "Sound Blaster", 10000), ("F4", "Sound Blaster", 20000),
           ("F5", "D/A converter", 10000), ("F6", "D/A converter", 20000),
           ("F7", "Disney Sound Source", 10000), ("F8", "Disney Sound Source", 20000)]

PATTERN_BYTES, HEADER_BYTES, CELLS = 1024, 1084, 256
ORDERS_AT = 952


def levels_of(device, rate):
    return PIT_HZ // rate if device == "PC speaker" else 256


def read_wav(path):
    with wave.open(path, "rb") as w:
        assert w.getsampwidth() == 2 and w.getnchannels() == 1, f"{path}: not 16-bit mono"
        return numpy.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(float), w.getframerate()


# --- the two players ----------------------------------------------------------------

def capture(program, module, key, seconds, path):
    subprocess.run([program, "--sound", key, "--seconds", str(seconds), "--wav", path, module],
                   check=True, stdout=subprocess.DEVNULL)
    return read_wav(path)


def openmpt(module, rate, seconds, path, taps=1):
    subprocess.run(["openmpt123", "--quiet", "--batch", "--samplerate", str(rate), "--channels", "1",
                    "--no-float", "--filter", str(taps), "--ramping", "0", "--dither", "0",
                    "--repeat", "-1", "--end-time", str(seconds), "--force", "--output", path, module],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return read_wav(path)[0]


def with_tempo_moved(module, path, bpm):
    """The module with every tempo it sets moved by `bpm`, and the default one set
    where the first row sets none."""
    data = bytearray(open(module, "rb").read())
    patterns = max(data[ORDERS_AT:ORDERS_AT + 128]) + 1
    first_row = HEADER_BYTES + data[ORDERS_AT] * PATTERN_BYTES
    tempo_at_start = False
    for cell in range(patterns * CELLS):
        at = HEADER_BYTES + cell * 4
        if data[at + 2] & 0x0F == SET_SPEED and data[at + 3] >= FIRST_TEMPO:
            data[at + 3] += bpm
            tempo_at_start |= first_row <= at < first_row + 16
    if not tempo_at_start:
        free = next(at for at in range(first_row, first_row + 16, 4) if data[at + 2] & 0x0F == 0 and data[at + 3] == 0)
        data[at + 2] |= SET_SPEED
        data[free + 3] = DEFAULT_TEMPO + bpm
    open(path, "wb").write(data)
    return path


def quirks_module(path):
    """One pattern, one channel, one looped sample (a sine of 32 bytes): C-2 with the
    arpeggio 037 for 12 rows; C-3 slid up by 0x20 a tick for 12 rows, past period 113,
    the highest note ProTracker plays; then four times a note, a vibrato 34, tone
    portamentos to two notes with a vibrato after each."""
    sine = bytes(int(round(100 * numpy.sin(2 * numpy.pi * i / 32))) & 0xFF for i in range(32))
    words = len(sine) // 2
    header = b"quirks".ljust(20, b"\0")
    header += b"sine".ljust(22, b"\0") + bytes([words >> 8, words & 0xFF, 0, 64, 0, 0, words >> 8, words & 0xFF])
    header += (bytes(22) + bytes([0, 0, 0, 0, 0, 0, 0, 1])) * 30
    header += bytes([1, 127]) + bytes(128) + b"M.K."
    slides = [(170, 1, 0xC, 0x30), (0, 0, 0x0, 0x00), (0, 0, 0x4, 0x34), (0, 0, 0x4, 0x34), (190, 0, 0x3, 0xFF),
              (0, 0, 0x4, 0x34), (214, 0, 0x3, 0xFF), (0, 0, 0x0, 0x00), (0, 0, 0x4, 0x34), (0, 0, 0x4, 0x34)]
    rows = ([(428, 1, 0x0, 0x37)] + [(0, 0, 0x0, 0x37)] * 11 + [(214, 1, 0x1, 0x20)] + [(0, 0, 0x1, 0x20)] * 11
            + slides * 4)
    pattern = bytearray(PATTERN_BYTES)
    for row, (period, sample, effect, value) in enumerate(rows):
        pattern[row * 16:row * 16 + 4] = bytes([period >> 8, period & 0xFF, (sample << 4) | effect, value])
    open(path, "wb").write(header + bytes(pattern) + sine)
    return path


# --- the measures -------------------------------------------------------------------

def heard_as(reference, levels, loudness_of):
    """The reference at the loudness of the device's mix, on the device's levels."""
    gain = numpy.sqrt(numpy.mean(loudness_of ** 2) / max(numpy.mean(reference ** 2), 1e-9))
    step = 2 * FULL_SCALE / levels
    return numpy.clip(numpy.round(reference * gain / step) * step, -FULL_SCALE, FULL_SCALE - 1)


def envelope(samples, rate):
    width = int(round(ENVELOPE_WINDOW_S * rate))
    count = len(samples) // width
    return numpy.sqrt(numpy.mean(samples[:count * width].reshape(count, width) ** 2, axis=1))


def envelope_correlation(a, b, rate):
    return float(numpy.corrcoef(envelope(a, rate), envelope(b, rate))[0, 1])


def band_levels(samples, rate):
    """Each third-octave band's share of the energy, in dB, and the bands' lower edges."""
    power = numpy.abs(numpy.fft.rfft(samples * numpy.hanning(len(samples)))) ** 2
    hz = numpy.fft.rfftfreq(len(samples), 1.0 / rate)
    edges = LOWEST_BAND_HZ * 2.0 ** (numpy.arange(0, 64) / BANDS_PER_OCTAVE)
    edges = edges[edges <= rate / 2]
    bands = numpy.array([power[(hz >= lo) & (hz < hi)].sum() for lo, hi in zip(edges, edges[1:])])
    return 10 * numpy.log10(bands / bands.sum() + 1e-12), edges[:-1]


def band_distances(a, b, rate):
    """RMS of the bands' differences in dB: over all of them, and over the top octave."""
    (levels_a, edges), (levels_b, _) = band_levels(a, rate), band_levels(b, rate)
    gaps = levels_a - levels_b
    top = gaps[edges >= rate / 4]
    return float(numpy.sqrt(numpy.mean(gaps ** 2))), float(numpy.sqrt(numpy.mean(top ** 2)))


def alike(a, b, rate):
    return (envelope_correlation(a, b, rate),) + band_distances(a, b, rate)


def within(measures):
    correlation, whole, top = measures
    return (correlation >= ENVELOPE_CORRELATION_AT_LEAST and whole <= BAND_DISTANCE_DB_AT_MOST
            and top <= TOP_OCTAVE_DISTANCE_DB_AT_MOST)


def shown(measures):
    return (f"envelope correlation {measures[0]:.3f}, band distance {measures[1]:.2f} dB, "
            f"in the top octave {measures[2]:.2f} dB")


def bounds():
    return (f"at least {ENVELOPE_CORRELATION_AT_LEAST}, at most {BAND_DISTANCE_DB_AT_MOST} dB, "
            f"at most {TOP_OCTAVE_DISTANCE_DB_AT_MOST} dB")


def pitch_track(samples, rate):
    """The strongest frequency of each frame, 0 where the frame is silent."""
    width, hop = int(PITCH_FRAME_S * rate), int(PITCH_HOP_S * rate)
    window, size = numpy.hanning(width), 8 * 1024
    track = []
    for at in range(0, len(samples) - width, hop):
        frame = samples[at:at + width]
        spectrum = numpy.abs(numpy.fft.rfft(frame * window, size))
        track.append(numpy.argmax(spectrum) * rate / size if numpy.max(numpy.abs(frame)) > 0 else 0.0)
    return numpy.array(track)


def best_lag(probe, sound, first, last):
    """The offset in [first, last] where `sound` is most like `probe`, and how alike."""
    region = sound[first:last + len(probe)]
    size = 1 << int(numpy.ceil(numpy.log2(len(region) + len(probe))))
    products = numpy.fft.irfft(numpy.fft.rfft(region, size) * numpy.conj(numpy.fft.rfft(probe, size)), size)
    energy = numpy.convolve(region ** 2, numpy.ones(len(probe)), "valid")
    scores = products[:len(energy)] / numpy.sqrt(energy * numpy.sum(probe ** 2) + 1e-9)
    best = int(numpy.argmax(scores[:last - first + 1]))
    return first + best, float(scores[best])


# --- the checks ---------------------------------------------------------------------

def main():
    program, module = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
    work = tempfile.mkdtemp(prefix="kx-as-heard-")
    failures = []
    try:
        count = {}
        for rate in sorted({r for _, _, r in DEVICES}):
            count[rate] = SECONDS * rate
            reference = openmpt(module, rate, SECONDS + 1, f"{work}/openmpt-{rate}.wav")[:count[rate]]
            altered = {"linear interpolation": openmpt(module, rate, SECONDS + 1, f"{work}/linear.wav", taps=2),
                       "cubic interpolation": openmpt(module, rate, SECONDS + 1, f"{work}/cubic.wav", taps=4)}
            for bpm in (+1, -1):
                moved = with_tempo_moved(module, f"{work}/tempo{bpm:+d}.mod", bpm)
                altered[f"tempo {bpm:+d} BPM"] = openmpt(moved, rate, SECONDS + 1, f"{work}/tempo.wav")
            for key, device, device_rate in DEVICES:
                if device_rate != rate:
                    continue
                mix, got_rate = capture(program, module, key, SECONDS + 1, f"{work}/{key}.wav")
                if got_rate != rate or len(mix) < count[rate]:
                    failures.append(f"{key} ({device}): {len(mix)} samples at {got_rate} Hz, "
                                    f"expected at least {count[rate]} at {rate} Hz")
                    continue
                mix = mix[:count[rate]]
                levels = levels_of(device, rate)
                measures = alike(mix, heard_as(reference, levels, mix), rate)
                print(f"{key} {device} at {rate} Hz, {levels} levels: {shown(measures)}")
                if not within(measures):
                    failures.append(f"{key} ({device} at {rate} Hz), beside the independent player: "
                                    f"{shown(measures)}; the bounds: {bounds()}")
                # The bounds bite: the reference changed as a fault would change the mix.
                for fault, sound in altered.items():
                    off = alike(heard_as(sound[:count[rate]], levels, mix), heard_as(reference, levels, mix), rate)
                    if key == DEVICES[0][0] or device_rate != DEVICES[0][2] and device == DEVICES[0][1]:
                        print(f"  the reference with {fault}: {shown(off)}")
                    if within(off):
                        failures.append(f"{key}: the reference with {fault} passes too ({shown(off)}): "
                                        f"the bounds do not pin this module")
        failures += check_loop(program, module, work)
        failures += check_quirks(program, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


def check_loop(program, module, work):
    orders, patterns, _ = read_module(module)
    loop = the_loop(timeline(orders, patterns, 3600.0))
    start, length = loop[0][2], loop[-1][3] - loop[0][2]
    rate = 10000
    sound, _ = capture(program, module, "F3", int(start + length + LOOP_PROBE_S + LOOP_SEARCH_S + 2),
                       f"{work}/loop.wav")
    at = int(round(start * rate))
    probe = sound[at:at + int(LOOP_PROBE_S * rate)]
    expected = at + int(round(length * rate))
    search = int(LOOP_SEARCH_S * rate)
    found, likeness = best_lag(probe, sound, expected - search, expected + search)
    heard = (found - at) / rate
    print(f"loop: from {start:.3f} s, {length:.3f} s by the order list; the intro's sound repeats after "
          f"{heard:.4f} s (likeness {likeness:.3f})")
    if likeness < LOOP_LIKENESS_AT_LEAST:
        return [f"loop: the {LOOP_PROBE_S:g} s from {start:.3f} s are not heard again within "
                f"{LOOP_SEARCH_S:g} s of {start + length:.3f} s (best likeness {likeness:.3f})"]
    if abs(heard - length) > LOOP_TOLERANCE_S:
        return [f"loop: the intro's sound repeats after {heard:.4f} s, the order list and speeds give "
                f"{length:.4f} s"]
    return []


def check_quirks(program, work):
    module, rate = quirks_module(f"{work}/quirks.mod"), 20000
    seconds = QUIRK_PARTS[-1][2] * ROW_S
    mix, _ = capture(program, module, "F4", int(seconds) + 1, f"{work}/quirks.wav")
    reference = openmpt(module, rate, int(seconds) + 1, f"{work}/quirks-openmpt.wav")
    count = int(seconds * rate)
    heard, expected = pitch_track(mix[:count], rate), pitch_track(reference[:count], rate)
    off = numpy.abs(heard - expected) > PITCH_TOLERANCE * numpy.maximum(expected, 1.0)
    failures = []
    for part, first_row, end_row, most in QUIRK_PARTS:
        frames = slice(int(first_row * ROW_S / PITCH_HOP_S), int(end_row * ROW_S / PITCH_HOP_S))
        share = numpy.mean(off[frames])
        print(f"quirks: {part}: {numpy.count_nonzero(off[frames])} of {len(off[frames])} frames off the "
              f"reference's pitch by more than {PITCH_TOLERANCE:.0%}")
        if share > most:
            at = frames.start + int(numpy.argmax(off[frames]))
            failures.append(f"quirks: {part}: heard at another pitch than the independent player's in "
                            f"{share:.1%} of its frames; first at {at * PITCH_HOP_S:.2f} s: {heard[at]:.0f} Hz, "
                            f"expected {expected[at]:.0f} Hz")
    return failures


if __name__ == "__main__":
    sys.exit(main())
