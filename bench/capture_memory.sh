#!/bin/bash
# The peak memory of kretox-capture (its largest resident set, as /usr/bin/time -v
# reports it) for captures of increasing length: with the trace, the WAV and the run
# streamed to their files as they are made, it does not grow with the length.
#   bench/capture_memory.sh [path/to/kretox-capture] [seconds of show...]
# (default: 60 and 3600 seconds, at 20000 and 49170 Hz)
set -u
capture=$(realpath "${1:-build/default/kretox-capture}")
shift
lengths=("$@")
[ ${#lengths[@]} -gt 0 ] || lengths=(60 3600)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export LC_ALL=C

measure() {   # LABEL SECONDS ARGS...
    local label=$1 seconds=$2
    shift 2
    rm -rf out && mkdir out
    /usr/bin/time -v -o time.txt "$capture" --seconds "$seconds" "$@" >/dev/null 2>err.txt ||
        { echo "$label, $seconds s: failed: $(cat err.txt)"; return; }
    awk -F': ' -v label="$label" -v s="$seconds" -v bytes="$(du -sb out | cut -f1)" '
        /Maximum resident set size/ { rss = $2 }
        /Elapsed \(wall clock\)/ { wall = $2 }
        END { printf "%-34s %6d s %9.1f MB %8s %10.1f MB\n", label, s, rss / 1024, wall, bytes / 1e6 }' time.txt
}

echo "kretox-capture, peak memory ($(nproc) processors, load $(cut -d' ' -f1 /proc/loadavg))"
printf "%-34s %8s %12s %8s %13s\n" "outputs" "show" "max RSS" "wall" "written"
for seconds in "${lengths[@]}"; do
    measure "none" "$seconds"
    measure "--wav (F4, 20000 Hz)" "$seconds" --wav out/w.wav
    measure "--wav (F10, 49170 Hz)" "$seconds" --sound F10 --rate 49170 --wav out/w.wav
    measure "--trace --wav" "$seconds" --trace out/t.txt --wav out/w.wav
done
