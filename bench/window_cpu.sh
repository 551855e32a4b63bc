#!/bin/bash
# The CPU that kretox-intro takes in its window over 20 s, under a virtual X server
# of 1920x1080: at the sound menu, and during the show with music (F3, the Sound
# Blaster at 10000 Hz; SDL's dummy audio driver takes the samples at the real pace).
# Usage: window_cpu.sh [PROGRAM [SECONDS]]   (PROGRAM defaults to ./kretox-intro,
# run in its own folder so that it finds kre.rsc there)
set -uo pipefail
program=$(realpath "${1:-./kretox-intro}")
seconds=${2:-20}
work=$(mktemp -d)
trap 'kill $xvfb_pid 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

source "$(dirname "$0")/x_display.sh"
start_display 1920x1080x24

measure() {   # WHAT [KEY]: runs the program for $seconds, ended by SIGTERM
    local what=$1 key=${2:-}
    (cd "$(dirname "$program")" &&
        /usr/bin/time -f "%U %S %e" -o "$work/time" timeout -s TERM "$seconds" "$program" \
            >/dev/null 2>"$work/err") &
    local runner=$!
    if [ -n "$key" ]; then
        local window
        window=$(timeout 10 xdotool search --sync --name "KRETOX" | head -n 1)
        xdotool windowfocus --sync "$window" key "$key"
    fi
    wait "$runner"
    read -r user system elapsed < <(tail -n 1 "$work/time")
    awk -v w="$what" -v u="$user" -v s="$system" -v e="$elapsed" \
        'BEGIN { printf "%-28s user %5.2f s  system %5.2f s  over %5.2f s: %4.1f%% of one core\n", w, u, s, e, 100 * (u + s) / e }'
}

echo "$(basename "$program"), $(nproc) cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'))"
measure "menu (text mode)"
measure "show with music (F3)" F3
