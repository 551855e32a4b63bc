#!/bin/bash
# How much faster than real time kretox-capture records the intro: seconds of show per
# second of CPU (kretox-capture and its ffmpeg together) and per second of wall time,
# for a plain run and with each kind of output.
#   bench/capture_speed.sh [path/to/kretox-capture] [seconds of show]
set -u
capture=${1:-build/default/kretox-capture}
show=${2:-20}
capture=$(realpath "$capture")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

measure() {
    local label=$1
    shift
    rm -rf out && mkdir out
    local TIMEFORMAT='%R %U %S'
    local times
    times=$({ time "$capture" --seconds "$show" "$@" >/dev/null 2>err.txt; } 2>&1) ||
        { echo "$label: failed: $(cat err.txt)"; return; }
    awk -v label="$label" -v show="$show" -v t="$times" 'BEGIN {
        split(t, p, " "); cpu = p[2] + p[3];
        printf "%-34s %7.2f %7.2f %9.1f %9.1f\n", label, p[1], cpu, show / cpu, show / p[1] }'
}

echo "kretox-capture, $show s of show ($(nproc) processors, load $(cut -d' ' -f1 /proc/loadavg))"
printf "%-34s %7s %7s %9s %9s\n" "outputs" "wall s" "CPU s" "show/CPU" "show/wall"
measure "none" 
measure "--trace --wav" --trace out/t.txt --wav out/s.wav
measure "--png (1280x960)" --png out
measure "--png --aspect 1:1 (320x200)" --png out --aspect 1:1
if command -v ffmpeg >/dev/null; then
    measure "--video .mp4 (1280x960)" --video out/v.mp4
    measure "--video .mp4 --aspect 1:1" --video out/v.mp4 --aspect 1:1
fi
