#!/bin/bash
# The window's CPU beside an emulator's, on one virtual X server, both windows 960x720:
# kretox-intro's show (F4, SDL's dummy audio driver, which takes the samples at the
# real pace) and DOSBox from Debian running bench/palette_loop.asm, a mode 13h palette
# loop assembled here with nasm (it runs nothing of the intro). Each is measured over
# the same stretch of its run (user + system of the whole process, from /proc), in
# turn, ROUNDS times; each line has the load average beside it.
# Usage: window_against_emulator.sh [PROGRAM [SECONDS [ROUNDS]]]
#   PROGRAM defaults to build/default/kretox-intro; it runs in its own folder, so that
#   it finds kre.rsc there. Needs Xvfb, xdotool, xwininfo, nasm and dosbox.
set -uo pipefail
here=$(dirname "$(realpath "$0")")
program=$(realpath "${1:-build/default/kretox-intro}")
seconds=${2:-10}
rounds=${3:-3}
settle=4   # seconds after start before measuring: the menu, the fade-in, the emulator's boot
work=$(mktemp -d)
xvfb_pid=
trap 'kill $xvfb_pid 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
for tool in Xvfb xdotool xwininfo nasm dosbox; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is needed" >&2; exit 2; }
done

# 1024x768 is too small for the intro's 1280x960, so it opens at 960x720; the emulator
# scales its 320x200 by 3 and corrects the aspect to the same.
source "$(dirname "$0")/x_display.sh"
start_display 1024x768x24

nasm -f bin -o "$work/palette.com" "$here/palette_loop.asm" || exit 1
cat >"$work/dosbox.conf" <<CONF
[sdl]
fullscreen=false
output=surface
[render]
frameskip=0
aspect=true
scaler=normal3x
[autoexec]
mount c $work
c:
palette.com
exit
CONF

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null; }

window_size() {   # NAME: the size of the first top-level window whose name has it
    xwininfo -root -tree | grep -i "$1" | grep -o '[0-9]*x[0-9]*+' | head -n 1 | tr -d +
}

measure() {   # PID NAME: CPU-seconds per second over $seconds, after $settle
    local pid=$1 name=$2 ticks
    ticks=$(getconf CLK_TCK)
    sleep "$settle"
    local size before after
    size=$(window_size "$name")
    before=$(cpu_ticks "$pid")
    sleep "$seconds"
    after=$(cpu_ticks "$pid")
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    awk -v b="$before" -v a="$after" -v t="$ticks" -v s="$seconds" -v w="$size" \
        'BEGIN { printf "%.4f %s", (a - b) / t / s, w }'
}

run_intro() {
    (cd "$(dirname "$program")" && exec "$program" >/dev/null 2>&1) &
    local pid=$!
    local window
    window=$(timeout 10 xdotool search --sync --name "KRETOX" | head -n 1)
    xdotool windowfocus --sync "$window" key F4 2>/dev/null
    measure "$pid" KRETOX
}

run_emulator() {
    (cd "$work" && exec dosbox -conf "$work/dosbox.conf" >/dev/null 2>&1) &
    measure "$!" DOSBox
}

echo "$(basename "$program") against DOSBox ($(dosbox -version 2>/dev/null | grep -o 'version [^,]*')), $(nproc) cores," \
     "$seconds s each after $settle s, $rounds rounds"
printf "%-6s %-8s %-9s %-8s %-9s %-6s %s\n" round intro size emulator size ratio "load (1 min)"
ratios=()
for round in $(seq "$rounds"); do
    read -r intro intro_size < <(run_intro)
    load_a=$(cut -d' ' -f1 /proc/loadavg)
    read -r emulator emulator_size < <(run_emulator)
    load_b=$(cut -d' ' -f1 /proc/loadavg)
    ratio=$(awk -v i="$intro" -v e="$emulator" 'BEGIN { printf "%.3f", (e > 0 ? i / e : 0) }')
    ratios+=("$ratio")
    printf "%-6s %-8s %-9s %-8s %-9s %-6s %s, %s\n" "$round" "$intro" "$intro_size" "$emulator" "$emulator_size" \
        "$ratio" "$load_a" "$load_b"
done
printf '%s\n' "${ratios[@]}" | sort -n | awk '{ r[NR] = $1 } END { printf "ratio: median %s, from %s to %s\n", r[int((NR + 1) / 2)], r[1], r[NR] }'
