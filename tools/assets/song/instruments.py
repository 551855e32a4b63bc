"""The intro's instruments, synthesised: drums, two basses, a lead, two chord pads, a
chip stab for arpeggios and a bell for the B section's hook.

Each is (name, bytes, volume, loop): loop is (start, length) in bytes for a held
instrument, None for a one-shot, whose first two bytes stay silent as the format
expects of a sample that does not loop."""
import math

from song.synth import (PEAK, RATE_C2, RATE_C3, decay, even, faded, harmonic_cycle, high_pass,
                        mix, pulse, saw, slew_limited, square, times, to_bytes, white)

ONE_SHOT_LEAD_IN = b"\0\0"


def one_shot(values, step=None, level=1.0):
    """Normalised to `level` of the full range, then kept from moving more than `step`
    of it between two samples."""
    top = max(abs(v) for v in values) or 1.0
    values = [level * v / top for v in values]
    if step is not None:
        values = slew_limited(values, step)
    return even(ONE_SHOT_LEAD_IN + to_bytes(values, normalise=False))


def held(loop, lead_in, level=1.0):
    """A looped wave that starts at zero: `lead_in` values of the loop's end, swelling,
    play before it, so the sound joins the loop without a seam. Its peak is `level` of
    the full range."""
    length = len(loop)
    start = faded([loop[(i - lead_in) % length] for i in range(lead_in)], lead_in, 0)
    return to_bytes(start + loop, peak=round(PEAK * level)), (lead_in, length)


def milliseconds(rate, ms):
    return max(1, int(rate * ms / 1000))


# --- drums (drawn at C-3's rate) ------------------------------------------------------

def hiss_of(noise, drive=3.0):
    """Noise with its rare peaks squeezed: more of its energy fits under a given
    largest step between samples."""
    top = max(abs(v) for v in noise) or 1.0
    return [math.tanh(drive * v / top) for v in noise]


def struck_drum(seconds, settle_hz, drop_hz, drop_s, ring_s, noise, noise_level, noise_s):
    """A sine that falls by `drop_hz` to `settle_hz` and rings `ring_s`, over a burst
    of `noise` for the strike."""
    rate, count = RATE_C3, int(seconds * RATE_C3)
    hiss = high_pass(white(noise, count), 0.6)
    phase, out = 0.0, []
    for i in range(count):
        t = i / rate
        phase += 2 * math.pi * (settle_hz + drop_hz * math.exp(-t / drop_s)) / rate
        strike = noise_level * hiss[i] * math.exp(-t / noise_s)
        out.append(math.sin(phase) * math.exp(-t / ring_s) + strike)
    return one_shot(faded(out, milliseconds(rate, 0.4), count // 3))


def kick():
    """From 200 Hz down to a body at 46 Hz that rings on, with a tick of noise for the
    beater."""
    return struck_drum(0.36, 46, 154, 0.016, 0.15, 3, 0.15, 0.004)


def snare():
    """A short falling tone under bright noise."""
    rate, count = RATE_C3, int(0.24 * RATE_C3)
    hiss = hiss_of(high_pass(high_pass(white(7, count), 0.5), 0.6))
    phase, body = 0.0, []
    for i in range(count):
        t = i / rate
        phase += 2 * math.pi * (175 + 60 * math.exp(-t / 0.012)) / rate
        body.append((math.sin(phase) + 0.35 * math.sin(1.9 * phase)) * math.exp(-t / 0.04))
    out = mix((0.4, body), (1.3, times(hiss, decay(count, rate, 0.09))))
    return one_shot(faded(out, milliseconds(rate, 0.8), count // 4), step=0.55)


def metal(frequencies, count, rate):
    """Square waves at unrelated pitches, the ring of a cymbal."""
    return high_pass([sum(1.0 if math.sin(2 * math.pi * f * i / rate) > 0 else -1.0
                          for f in frequencies) / len(frequencies) for i in range(count)], 0.5)


def hihat():
    rate, count = RATE_C3, int(0.09 * RATE_C3)
    hiss = hiss_of(high_pass(high_pass(white(11, count), 0.45), 0.45), drive=6.0)
    out = times(hiss, decay(count, rate, 0.04))
    return one_shot(faded(out, milliseconds(rate, 0.3), count // 3), step=0.6)


def open_hat():
    rate, count = RATE_C3, int(0.34 * RATE_C3)
    hiss = hiss_of(high_pass(high_pass(white(13, count), 0.5), 0.6))
    ring = metal((3210, 4570, 5270, 6140), count, rate)
    out = times(mix((1.0, hiss), (0.2, ring)), decay(count, rate, 0.12))
    return one_shot(faded(out, milliseconds(rate, 0.5), count // 3), step=0.6)


def crash():
    rate, count = RATE_C3, int(1.25 * RATE_C3)
    hiss = hiss_of(high_pass(white(17, count), 0.6))
    ring = metal((2730, 3890, 4410, 5970), count, rate)
    out = times(mix((1.0, hiss), (0.25, ring)), decay(count, rate, 0.38))
    return one_shot(faded(out, milliseconds(rate, 1.5), count // 3), step=0.5)


def tom():
    """A tuned drum for fills: a short sine falling a fifth, with a breath of noise."""
    return struck_drum(0.3, 150, 75, 0.04, 0.11, 19, 0.18, 0.02)


# --- pitched one-shots -----------------------------------------------------------------

# The basses' harmonics: a firm fundamental under a soft saw; the basses sit below the
# full range, so that the drums and the tune stand out over them.
BASS_HARMONICS = [1.0, 0.42, 0.24, 0.14, 0.09, 0.05]
BASS_LEVEL = 0.66


def bass_pluck():
    """A soft saw on a firm fundamental, whose upper harmonics die first
    like a closing filter; 64 bytes a period, an octave below the 32-byte instruments
    at the same note. It starts where the wave is at zero and moves slowly."""
    rate, count, period = RATE_C2, int(0.5 * RATE_C2), 64
    out = []
    for i in range(count):
        t = i / rate
        x = 2 * math.pi * i / period + math.pi
        out.append(sum(a * math.sin(n * x) * math.exp(-t * (3.5 + 1.5 * n))
                       for n, a in enumerate(BASS_HARMONICS, start=1)))
    return one_shot(faded(out, milliseconds(rate, 1.5), count // 4), step=0.2 * BASS_LEVEL,
                    level=BASS_LEVEL)


def stab():
    """A chip square for arpeggios, struck and dying away."""
    rate, count = RATE_C3, int(0.38 * RATE_C3)
    cycle = harmonic_cycle(32, 1, [a + 0.4 * b for a, b in zip(square(11), pulse(0.25, 11))])
    out = [cycle[i % 32] * math.exp(-i / rate / 0.16) for i in range(count)]
    return one_shot(faded(out, milliseconds(rate, 1.0), count // 4), step=0.25)


def bell():
    """The hook's voice: a simple frequency-modulated tone whose brightness fades
    faster than its body, with a glassy partial at the strike."""
    rate, count, period = RATE_C3, int(0.7 * RATE_C3), 32
    out = []
    for i in range(count):
        t = i / rate
        x = 2 * math.pi * i / period
        index = 1.1 * math.exp(-t / 0.09)
        body = math.sin(x + index * math.sin(x)) * math.exp(-t / 0.28)
        out.append(body + 0.12 * math.sin(4 * x) * math.exp(-t / 0.04))
    return one_shot(faded(out, milliseconds(rate, 0.7), count // 4), step=0.25)


# --- held instruments ------------------------------------------------------------------

def bass_held():
    """The plucked bass's wave, held: for legato lines."""
    loop = harmonic_cycle(64, 1, BASS_HARMONICS, phase=math.pi)
    return held(loop, 64, BASS_LEVEL)


def lead():
    """A pulse wave and its twin, one period more per loop: a slow chorus."""
    amplitudes = [a / n ** 0.3 for n, a in enumerate(pulse(0.3, 12), start=1)]
    first = harmonic_cycle(4096, 128, amplitudes)
    second = harmonic_cycle(4096, 129, amplitudes)
    return held([a + 0.45 * b for a, b in zip(first, second)], 96)


PAD_DRIVE = 1.5


def chord_pad(ratios):
    """A chord in just intonation in one loop: each tone a soft saw, and each doubled a
    cycle apart for a slow beat, gently saturated so that the chord sounds full at a
    modest peak. The root has 32 bytes a period, an octave above the bass at the same
    note, so the chords keep out of its way."""
    length, root_cycles = 7680, 240
    amplitudes = saw(3, 2.0)
    loop = [0.0] * length
    for ratio in ratios:
        cycles = root_cycles * ratio
        assert cycles == int(cycles)
        for extra, weight in ((0, 1.0), (1, 0.7)):
            wave = harmonic_cycle(length, int(cycles) + extra, amplitudes)
            loop = [a + weight * b for a, b in zip(loop, wave)]
    top = max(abs(v) for v in loop)
    return held([math.tanh(PAD_DRIVE * v / top) for v in loop], 512)


def pad_minor():
    return chord_pad((1, 6 / 5, 3 / 2))


def pad_major():
    return chord_pad((1, 5 / 4, 3 / 2))


HAT_VOLUME = 30                 # half the kick's level and below: the hats tick, the kick thumps


def instruments():
    """Sample slot order, 1-based in the patterns."""
    table = [("kick", kick(), 60, None), ("snare", snare(), 64, None),
             ("hihat", hihat(), HAT_VOLUME, None), ("open hat", open_hat(), 50, None),
             ("crash", crash(), 52, None), ("tom", tom(), 56, None),
             ("bass pluck", bass_pluck(), 64, None), ("chip stab", stab(), 46, None),
             ("bell", bell(), 56, None)]
    for name, make, volume in (("bass", bass_held, 56), ("lead", lead, 60),
                               ("pad minor", pad_minor, 48), ("pad major", pad_major, 48)):
        data, loop = make()
        table.append((name, data, volume, loop))
    return table


(KICK, SNARE, HAT, OPEN_HAT, CRASH, TOM, PLUCK, STAB, BELL,
 BASS, LEAD, PAD_MINOR, PAD_MAJOR) = range(1, 14)
