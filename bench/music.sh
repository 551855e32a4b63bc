#!/bin/bash
# The intro's music as heard: 100 s recorded by kretox-capture on the Sound Blaster
# (F4, 20000 Hz) and on the PC speaker (F1, 10000 Hz, 119 levels), and the same module
# rendered by openmpt123, an independent player, at 20000 Hz mono; bench/music_measure.py
# measures the first and sets the others beside it.
#   bench/music.sh [path/to/kretox-capture [MODULE [SPECTROGRAM_DIR]]]
# With SPECTROGRAM_DIR, sox draws each recording's spectrogram there as a PNG.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
capture=$(realpath "${1:-build/default/kretox-capture}")
module=$(realpath "${2:-$here/../assets/kre.rsc}")
pictures=${3:+$(realpath "$3")}
seconds=100
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$module" .
module=$(basename "$module")

"$capture" --sound F4 --seconds "$seconds" --wav blaster.wav "$module" >/dev/null
"$capture" --sound F1 --seconds "$seconds" --wav speaker.wav "$module" >/dev/null
# openmpt123 stops where the song first loops unless asked to repeat; it may print
# progress even when quiet, so its output is kept out of the report.
openmpt123 --quiet --batch --samplerate 20000 --channels 1 --no-float --repeat -1 \
    --end-time "$seconds" --output openmpt.wav --force "$module" >/dev/null 2>&1

echo "module $module, $seconds s; #1 Sound Blaster 20000 Hz (kretox-capture --sound F4)," \
     "#2 PC speaker 10000 Hz (--sound F1), #3 openmpt123 20000 Hz mono, its own interpolation"
/usr/bin/python3 "$here/music_measure.py" "$module" blaster.wav speaker.wav openmpt.wav

if [ -n "$pictures" ]; then
    for name in blaster speaker openmpt; do
        sox "$name.wav" -n spectrogram -x 1600 -y 513 -z 90 -t "$name" -o "$pictures/music-$name.png"
    done
fi
