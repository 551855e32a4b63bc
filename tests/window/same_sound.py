#!/usr/bin/python3
"""What the window's sound device was given, as SDL's disk driver wrote it, against the
recorder's WAV for the same keys: the same samples from the module's first on, as many
per second of show as the rate.

usage: same_sound.py DISK-FILE WAV SHOW-SECONDS
The disk file is raw 16-bit mono at the WAV's rate; SHOW-SECONDS is how long the test
let the show run, from the menu's last key to the key that ended it.
"""
import sys
import wave

import numpy

# SDL's disk driver waits a buffer's length in whole milliseconds between writes, and
# the test's clock reads the show's length to a few tens of milliseconds: the pace is
# known to a few percent. What the window asks for is pinned exactly by its own check.
PACE_AT_LEAST, PACE_AT_MOST = 0.85, 1.04


def main():
    disk_path, wav_path, show_seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
    played = numpy.fromfile(disk_path, dtype="<i2")
    with wave.open(wav_path, "rb") as w:
        rate = w.getframerate()
        recorded = numpy.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
    sounding = numpy.nonzero(played)[0]
    if len(sounding) == 0:
        print(f"FAIL: the device was given {len(played)} samples, all silent")
        return 1
    # After the key the line is silent until it closes: the music is what comes before.
    music = played[:sounding[-1] + 1]
    if len(music) > len(recorded):
        print(f"FAIL: the device was given {len(music)} samples of music, the recording holds {len(recorded)}")
        return 1
    differ = numpy.nonzero(music != recorded[:len(music)])[0]
    pace = len(music) / show_seconds / rate
    print(f"device: {len(played)} samples, {len(music)} of music, {pace:.3f} x {rate} Hz over the "
          f"show's {show_seconds:.2f} s; {len(differ)} differ from the recording")
    failures = 0
    if len(differ):
        first = differ[0]
        print(f"FAIL: sample {first} ({first / rate:.3f} s) is {music[first]} on the device, "
              f"{recorded[first]} in the recording ({len(differ)} of {len(music)} differ)")
        failures += 1
    if not PACE_AT_LEAST <= pace <= PACE_AT_MOST:
        print(f"FAIL: the device took {len(music) / show_seconds:.0f} samples per second of show, "
              f"not about {rate}")
        failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
