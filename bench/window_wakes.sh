#!/bin/bash
# How often each of kretox-intro's threads wakes in the show, and the CPU each takes:
# the window 960x720 on a virtual X server of 1024x768x24, the show with music (F4,
# SDL's dummy audio driver, which takes the samples at the real pace), measured over
# SECONDS after 4 s from /proc/PID/task/*: context switches (voluntary + involuntary:
# a thread that slept and was woken, or was put aside) and user + system time, per
# second. Several programs are measured in turn, ROUNDS times, the load beside each.
# Usage: window_wakes.sh SECONDS ROUNDS PROGRAM...   (each runs in its own folder, so
#   that it finds kre.rsc there). Needs Xvfb and xdotool.
set -uo pipefail
seconds=${1:?seconds}
rounds=${2:?rounds}
shift 2
settle=4
work=$(mktemp -d)
xvfb_pid=
trap 'kill $xvfb_pid 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
export LC_ALL=C

source "$(dirname "$0")/x_display.sh"
start_display 1024x768x24
ticks=$(getconf CLK_TCK)

# One line per thread: tid name switches cpu-ticks; the name may hold spaces.
threads_of() {   # PID
    local task
    for task in /proc/"$1"/task/*; do
        local tid=${task##*/} switches stat
        switches=$(awk '/ctxt_switches/ { n += $2 } END { print n }' "$task/status" 2>/dev/null) || continue
        stat=$(sed 's/^.*) //' "$task/stat" 2>/dev/null) || continue
        printf '%s %s %s %s\n' "$tid" "$(tr ' ' _ <"$task/comm")" "$switches" \
            "$(awk '{ print $12 + $13 }' <<<"$stat")"
    done
}

measure() {   # PROGRAM: a line per thread and one for the process
    local program=$1 pid window
    (cd "$(dirname "$program")" && exec "$program" >/dev/null 2>&1) &
    pid=$!
    window=$(timeout 10 xdotool search --sync --pid "$pid" --name "KRETOX" | head -n 1)
    xdotool windowfocus --sync "$window" key F4 2>/dev/null
    sleep "$settle"
    threads_of "$pid" >"$work/before"
    sleep "$seconds"
    threads_of "$pid" >"$work/after"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    awk -v s="$seconds" -v t="$ticks" -v main="$pid" '
        NR == FNR { sw[$1] = $3; cpu[$1] = $4; next }
        ($1 in sw) {
            w = ($3 - sw[$1]) / s; c = ($4 - cpu[$1]) / t / s
            name = ($1 == main ? "main" : $2)
            printf "  %-16s %7.1f wakes/s  %6.4f CPU-s/s\n", name, w, c
            W += w; C += c
        }
        END { printf "  %-16s %7.1f wakes/s  %6.4f CPU-s/s\n", "process", W, C }' "$work/before" "$work/after"
}

echo "$seconds s of the show after $settle s, $(nproc) cores, $rounds rounds"
for round in $(seq "$rounds"); do
    for program in "$@"; do
        echo "round $round: $program (load $(cut -d' ' -f1 /proc/loadavg))"
        measure "$(realpath "$program")"
    done
done
