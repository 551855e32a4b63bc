#!/bin/bash
# How kretox-intro presents in its real window under a virtual X server of 1920x1080:
# when each picture reached the window (the X server's time of each damage to it), the
# CRT frames that never reached it, the mean period of those that did, the CPU the
# program takes (user + system of its own process only, so other work on the machine
# does not count), the time from start to the menu on screen, peak memory and threads.
# The show runs with music from F3 (Sound Blaster, 10000 Hz; SDL's dummy audio driver
# takes the samples at the real pace).
# Usage: window_present.sh [PROGRAM [SHOW-SECONDS [RUNS [LOAD]]]]
#   PROGRAM  defaults to ./kretox-intro; it runs in its own folder, where kre.rsc is,
#            and kx_present_watch is taken from bench/ beside it
#   LOAD     this many busy processes run beside it (default 0)
# Environment: KRETOX_PACING, KRETOX_SCALE and SDL_RENDER_DRIVER are passed on (with
#   SDL_RENDER_DRIVER=opengl and kx_intro_retrace60 as PROGRAM the window counts the X
#   server's feigned 60 Hz retrace, and loses one frame in about seven by design);
#   MENU_SECONDS (10);
#   LOGS=DIR keeps each run's log as DIR/runN.watch and, for a program that keeps a frame
#   timeline (kx_intro_timeline), the timeline as DIR/runN.timeline (bench/frame_chain.py
#   reads both).
set -uo pipefail
program=$(realpath "${1:-./kretox-intro}")
seconds=${2:-60}
runs=${3:-3}
load=${4:-0}
menu_seconds=${MENU_SECONDS:-10}
watch=$(dirname "$program")/bench/kx_present_watch
[ -x "$watch" ] || { echo "no $watch: build the benchmarks first" >&2; exit 2; }
export LC_ALL=C
work=$(mktemp -d)
busy=()
xvfb_pid=
cleanup() {
    for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null; done
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/x_display.sh"
start_display 1920x1080x24
ticks=$(getconf CLK_TCK)

for _ in $(seq "$load"); do
    (while :; do :; done) &
    busy+=($!)
done

wait_for() {   # LOG WORD: up to 10 s for a line that starts with WORD
    for _ in $(seq 200); do
        grep -qs "^$2 " "$1" && return 0
        sleep 0.05
    done
    return 1
}

cpu_of() {   # PID: user + system ticks of the process and all its threads
    sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

status_of() {   # PID FIELD
    awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status"
}

# One run: the log of kx_present_watch, and "cpu-menu cpu-show peak-kB threads" in $work/figures.
run_once() {
    local log=$1 watcher pid window
    (cd "$(dirname "$program")" && KX_TIMELINE="$log.timeline" exec "$watch" "KRETOX Intro" "$program" \
        >"$log" 2>"$work/err") &
    watcher=$!
    wait_for "$log" menu || { echo "the menu did not appear: $(cat "$work/err")" >&2; return 1; }
    pid=$(awk '$1 == "pid" { print $2 }' "$log")
    window=$(awk '$1 == "window" { w = $2 } END { print w }' "$log")
    kill -USR1 "$watcher"; local c0; c0=$(cpu_of "$pid")
    sleep "$menu_seconds"
    kill -USR1 "$watcher"; local c1; c1=$(cpu_of "$pid")
    xdotool windowfocus --sync "$window" key F3
    sleep 2   # the fade-in and the music's start are not measured
    kill -USR1 "$watcher"; local c2; c2=$(cpu_of "$pid")
    sleep "$seconds"
    kill -USR1 "$watcher"; local c3; c3=$(cpu_of "$pid")
    echo "$((c1 - c0)) $((c3 - c2)) $(status_of "$pid" VmHWM) $(status_of "$pid" Threads)" >"$work/figures"
    xdotool key space
    wait "$watcher"
}

# The figures of one run's log, as one line.
summarise() {   # LOG CPU-MENU CPU-SHOW PEAK-KB THREADS
    awk -v cm="$2" -v cs="$3" -v peak="$4" -v threads="$5" -v tick="$ticks" '
        BEGIN { period = 800 * 449 / 25175000 * 1e9 }
        $1 == "start" { start = $2 }
        $1 == "menu" { menu = $2 }
        $1 == "mark" { mark[++marks] = $2 }
        $1 == "present" && marks == 3 {
            at = $3 * 1e6   # by the X server clock
            if (n > 0 && at - last > longest) longest = at - last
            if (n == 0) first = at
            last = at; n++
        }
        END {
            show = (mark[4] - mark[3]) / 1e9; menus = (mark[2] - mark[1]) / 1e9
            # Frames that never reached the window: the CRT frames between the first and
            # the last picture less the pictures. A frame shown late is not lost.
            frames = int((last - first) / period + 0.5) + 1
            mean = (last - first) / (n - 1)
            printf "%5d of %5d  %8.3f ms (%+6.3f %%)  %5.1f ms  %6.4f  %6.4f  %5.0f ms  %6.1f MB  %3d\n",
                frames - n, frames, mean / 1e6, 100 * (mean / period - 1), longest / 1e6,
                cs / tick / show, cm / tick / menus, (menu - start) / 1e6, peak / 1024, threads
        }' "$1"
}

echo "$(basename "$program"), KRETOX_PACING=${KRETOX_PACING:-} KRETOX_SCALE=${KRETOX_SCALE:-}" \
     "SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-}, $(nproc) cores" \
     "($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')), $load busy beside it," \
     "load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "show ${seconds} s, menu ${menu_seconds} s; CPU in CPU-seconds per second of the program's own process"
printf "%-5s %-14s %-23s %-8s %-7s %-7s %-8s %-9s %s\n" run "frames lost" "mean period" "longest" \
    "CPU show" "CPU menu" \
    "to menu" "peak mem" threads
for r in $(seq "$runs"); do
    if run_once "$work/log$r"; then
        printf "%-5s %s\n" "$r" "$(summarise "$work/log$r" $(cat "$work/figures"))"
    fi
    if [ -n "${LOGS:-}" ]; then
        mkdir -p "$LOGS"
        cp "$work/log$r" "$LOGS/run$r.watch"
        [ -f "$work/log$r.timeline" ] && cp "$work/log$r.timeline" "$LOGS/run$r.timeline"
    fi
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
