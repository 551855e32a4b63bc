# shellcheck shell=bash
# Sourced by the window tests: a virtual X server of their own, a program in its real
# window, keys typed by xdotool, pictures read back from the X server.
# Before sourcing, set `program` (the program to run) and `title` (its window's name).
#
# However the test ends (passed, failed, past its deadline, or killed), the X server and
# every program it started end with it: each is started with a parent-death signal, so
# the kernel ends it even when this shell is killed outright, and the cleanup ends the
# rest, first politely, then by force. Every command that talks to the X server is
# bounded in time, and the test ends itself at its deadline, before ctest would.
set -uo pipefail
work=$(mktemp -d)
failures=0
deadline=${KX_WINDOW_DEADLINE:-80}   # seconds; with the last command it waits for, below the TIMEOUT of 120
started=()   # the processes started in the background, the X server first
xvfb_pid=
program_pid=
watchdog_pid=
window=

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# A process in the background that the kernel ends when this shell ends.
spawn() {   # COMMAND...: sets spawned
    setpriv --pdeathsig KILL "$@" &
    spawned=$!
    started+=("$spawned")
}

# True while PID is a child of this shell that has not yet ended (so never a stranger
# that took the number of one that has).
running() {   # PID
    [[ " $(jobs -pr | tr '\n' ' ') " == *" $1 "* ]]
}

# TERM, then KILL if it is still there after two seconds.
end_process() {   # PID
    local pid=$1
    if running "$pid"; then
        kill -TERM "$pid" 2>/dev/null
        for _ in $(seq 20); do
            running "$pid" || break
            sleep 0.1
        done
        running "$pid" && kill -KILL "$pid" 2>/dev/null
    fi
    wait "$pid" 2>/dev/null
    return 0
}

cleanup() {
    trap - EXIT TERM INT HUP
    [ -n "$watchdog_pid" ] && end_process "$watchdog_pid"
    local i
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do end_process "${started[i]}"; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'fail "stopped by a signal or by the ${deadline} s deadline"; exit 1' TERM INT HUP

# The deadline: a TERM to this shell, from a process that goes when the shell does.
setpriv --pdeathsig KILL bash -c 'setpriv --pdeathsig KILL sleep "$1"; kill -TERM "$PPID"' watchdog "$deadline" &
watchdog_pid=$!

# A command in the foreground with a time limit (a TERM, and a KILL two seconds later),
# that also ends with this shell. Every command that asks the X server runs so: one that
# is stuck could otherwise keep it waiting for ever.
limited() {   # SECONDS COMMAND...
    local seconds=$1
    shift
    setpriv --pdeathsig KILL timeout -k 2 "$seconds" setpriv --pdeathsig KILL "$@"
}
xdo() { limited 10 xdotool "$@"; }
bounded() { limited 20 "$@"; }

# ---- a display of our own, on whatever number is free. Without -noreset the server
# resets each time its last client leaves (between two xdotool calls, say), and a
# program that connects during the reset is refused: "x11 not available".
spawn Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log"
xvfb_pid=$spawned
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER WAYLAND_DISPLAY

# Waits up to 10 s for a window named TITLE and prints its id. xdotool gives up with
# BadWindow when a window goes while it looks (a program's trial window does), so each
# look that fails is made again.
find_window() {   # TITLE
    local found until=$((SECONDS + 10))
    while :; do
        found=$(xdo search --name "^$1\$" 2>/dev/null | head -n 1)
        [ -n "$found" ] || [ $SECONDS -ge $until ] && break
        sleep 0.1
    done
    echo "$found"
}

start_program() {   # ARGS...: runs the program in $work, its output in out/err
    spawn env -C "$work" "$program" "$@" >"$work/out" 2>"$work/err"
    program_pid=$spawned
    window=$(find_window "$title")
    if [ -z "$window" ]; then
        fail "no window appeared"
        end_process "$program_pid"
        return 1
    fi
    xdo windowfocus --sync "$window" 2>/dev/null
    return 0
}

finish_program() {   # EXPECTED-CODE WHAT: waits up to 10 s for the program's end, checks its code
    local code=timeout
    for _ in $(seq 100); do
        if ! running "$program_pid"; then
            wait "$program_pid"
            code=$?
            break
        fi
        sleep 0.1
    done
    [ "$code" = timeout ] && end_process "$program_pid"
    program_pid=
    [ "$code" = "$1" ] || fail "$2: exit code $code, expected $1; its standard error: $(head -c 600 "$work/err")"
}

# The 4:3 area inside the window (letterboxed): sets ax ay aw ah in screen pixels.
find_area() {
    eval "$(xdo getwindowgeometry --shell "$window")"
    aw=$WIDTH ah=$HEIGHT
    if [ $((WIDTH * 3)) -gt $((HEIGHT * 4)) ]; then aw=$((HEIGHT * 4 / 3)); else ah=$((WIDTH * 3 / 4)); fi
    ax=$((X + (WIDTH - aw) / 2)) ay=$((Y + (HEIGHT - ah) / 2))
}

screenshot() {   # NAME
    limited 10 xwd -root -silent | bounded convert xwd:- "$work/$1.png"
}

colour_at() {   # IMAGE X Y: prints "r g b"
    bounded convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)] %[fx:int(255*p{$2,$3}.g+0.5)] %[fx:int(255*p{$2,$3}.b+0.5)]" info:
}

near() {   # "r g b" "r g b": within a few steps of each other
    local a=($1) b=($2)
    for i in 0 1 2; do
        local d=$((a[i] - b[i]))
        [ ${d#-} -le 12 ] || return 1
    done
}

area_point() {   # FX FY: sets px py, the screen pixel at (FX, FY) of the 4:3 area (0..1)
    px=$(awk "BEGIN{printf \"%d\", $ax + $1 * $aw}")
    py=$(awk "BEGIN{printf \"%d\", $ay + $2 * $ah}")
}

# Waits up to 10 s for the screen to pass CHECK: it is run as CHECK IMAGE ARGS... on each
# new screenshot and prints what is missing, nothing when all is there. With
# KX_WINDOW_SHOTS set to a folder, the last screenshot is kept there.
expect_screen() {   # NAME CHECK ARGS...
    local name=$1 check=$2 missing until=$((SECONDS + 10))
    shift 2
    while :; do
        find_area
        screenshot "$name"
        missing=$("$check" "$work/$name.png" "$@")
        [ -z "$missing" ] || [ $SECONDS -ge $until ] && break
        sleep 0.1
    done
    [ -n "$missing" ] && fail "$name:$missing"
    [ -n "${KX_WINDOW_SHOTS:-}" ] && cp "$work/$name.png" "$KX_WINDOW_SHOTS/window-$name.png"
    return 0
}

spots_check() {   # IMAGE SPOTS...: each "FX FY R G B", a point of the 4:3 area and its colour
    local image=$1 spot got
    shift
    for spot in "$@"; do
        read -r fx fy r g b <<<"$spot"
        area_point "$fx" "$fy"
        got=$(colour_at "$image" "$px" "$py")
        near "$got" "$r $g $b" || printf ' [%s: got %s at %d,%d]' "$spot" "$got" "$px" "$py"
    done
}

expect_area() {   # NAME SPOTS...
    local name=$1
    shift
    expect_screen "$name" spots_check "$@"
}

# IMAGE SHARES...: each "FX0 FY0 FX1 FY1 OP SHARE CLASS", a rectangle of the 4:3 area in
# which the share (0..1) of pixels of CLASS, an awk condition on r g b (0..255), must be
# OP (>= or <=) SHARE. Every fourth pixel each way is looked at.
shares_check() {
    local image=$1 spec got
    shift
    for spec in "$@"; do
        read -r fx0 fy0 fx1 fy1 op share class <<<"$spec"
        area_point "$fx0" "$fy0"
        local x0=$px y0=$py
        area_point "$fx1" "$fy1"
        got=$(bounded convert "$image" -crop "$((px - x0))x$((py - y0))+$x0+$y0" +repage -sample 25% -depth 8 \
                -format %c histogram:info:- |
            awk -F'[:(),]+' "{ n = \$1; r = \$3; g = \$4; b = \$5; all += n } $class { hit += n }
                             END { printf \"%.4f\", all ? hit / all : 0 }")
        awk "BEGIN{exit !($got $op $share)}" || printf ' [%s: share %s]' "$spec" "$got"
    done
}

# Ends the test: a summary line, exit code 1 after any failure.
report() {   # WHAT
    [ "$failures" = 0 ] && echo "$1: all passed"
    exit $((failures > 0))
}
