#!/bin/bash
# kretox-capture's CPU for a trace and the sound of SECONDS of the show, beside libxmp
# alone rendering the same module for as long at the same rate and settings
# (kx_libxmp_alone): in turn, ROUNDS times, user + system, with the load beside each.
#   bench/capture_against_libxmp.sh [BUILD_DIR [SECONDS [ROUNDS]]]   (default build/default)
set -uo pipefail
here=$(dirname "$(realpath "$0")")
build=$(realpath "${1:-build/default}")
seconds=${2:-600}
rounds=${3:-5}
module="$here/../assets/kre.rsc"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

cpu() {   # COMMAND...: its user + system seconds, to the millisecond (bash's times, of the one child)
    local spent
    spent=$("$@" >/dev/null 2>err && times) || { echo "failed: $* ($(cat err))" >&2; exit 1; }
    awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%.3f", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' \
        <<<"$spent"
}

echo "kretox-capture --seconds $seconds --trace --wav (F4: Sound Blaster, 20000 Hz) against" \
     "kx_libxmp_alone at 20000 Hz, $(nproc) cores, $rounds rounds"
printf "%-6s %-9s %-9s %-6s %s\n" round capture libxmp ratio "load (1 min)"
for round in $(seq "$rounds"); do
    capture=$(cpu "$build/kretox-capture" --seconds "$seconds" --trace t.txt --wav s.wav "$module") || exit 1
    alone=$(cpu "$build/bench/kx_libxmp_alone" "$module" "$seconds" 20000) || exit 1
    printf "%-6s %-9s %-9s %-6s %s\n" "$round" "$capture" "$alone" \
        "$(awk -v c="$capture" -v a="$alone" 'BEGIN { printf "%.2f", (a > 0 ? c / a : 0) }')" \
        "$(cut -d' ' -f1 /proc/loadavg)"
    rm -f t.txt s.wav
done
