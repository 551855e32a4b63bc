"""Signal pieces the instruments are drawn from: waves as lists of floats in -1..1,
envelopes, and the 8-bit bytes a module holds.

The player mixes without interpolation and without volume ramps, so every jump in a
sample reaches the output as it stands: samples start and end at zero and rise and fall
over a few milliseconds, and noise is kept from leaping a large part of its range in one
step."""
import math

# A sample played at C-2 (period 428) on a PAL machine runs at this rate; instruments
# are drawn for the note they are mostly played at.
RATE_C2 = 8287
RATE_C3 = 2 * RATE_C2
PEAK = 118                      # headroom below 127 so that rounding never wraps


def noise(seed):
    """A fixed pseudo-random sequence in -1..1."""
    state = seed
    while True:
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        yield (state >> 15) / 32768.0 - 1.0


def white(seed, count):
    source = noise(seed)
    return [next(source) for _ in range(count)]


def high_pass(values, keep):
    """One-pole high pass; `keep` near 1 lets more of the low end through."""
    out, last_in, last_out = [], 0.0, 0.0
    for v in values:
        last_out = keep * (last_out + v - last_in)
        last_in = v
        out.append(last_out)
    return out


def decay(count, rate, seconds):
    return [math.exp(-i / rate / seconds) for i in range(count)]


def times(*waves):
    return [math.prod(values) for values in zip(*waves)]


def mix(*weighted):
    """mix((weight, wave), ...) over the length of the shortest wave."""
    return [sum(w * values[i] for w, values in weighted)
            for i in range(min(len(values) for _, values in weighted))]


def faded(values, attack, release):
    """Raised-cosine ramps over the first `attack` and last `release` values, so the
    sound starts and ends at zero."""
    out = list(values)
    for i in range(min(attack, len(out))):
        out[i] *= 0.5 - 0.5 * math.cos(math.pi * i / attack)
    for i in range(min(release, len(out))):
        out[-1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / release)
    return out


def slew_limited(values, step):
    """Follows `values` but never moves more than `step` between neighbours."""
    out, last = [], 0.0
    for v in values:
        last += max(-step, min(step, v - last))
        out.append(last)
    return out


def harmonic_cycle(length, cycles, amplitudes, phase=0.0):
    """`cycles` periods of a wave with the given harmonic amplitudes in `length` values;
    `phase` (radians of the fundamental) shifts where the wave starts."""
    return [sum(a * math.sin(n * (2 * math.pi * cycles * i / length + phase))
                for n, a in enumerate(amplitudes, start=1))
            for i in range(length)]


def saw(harmonics, slope=1.0):
    return [1.0 / n ** slope for n in range(1, harmonics + 1)]


def pulse(duty, harmonics):
    return [math.sin(math.pi * n * duty) / n for n in range(1, harmonics + 1)]


def square(harmonics):
    return [1.0 / n if n % 2 else 0.0 for n in range(1, harmonics + 1)]


def to_bytes(values, peak=PEAK, normalise=True):
    """Signed bytes; the loudest value at `peak`, or, not normalised, 1.0 at `peak`."""
    top = (max(abs(v) for v in values) or 1.0) if normalise else 1.0
    return bytes((int(round(v / top * peak)) & 0xFF) for v in values)


def even(data):
    return data if len(data) % 2 == 0 else data + b"\0"
