# shellcheck shell=bash
# Sourced by the window tests: a virtual X server of their own, a program in its real
# window, keys typed by xdotool, pictures read back from the X server.
# Before sourcing, set `program` (the program to run) and `title` (its window's name).
set -uo pipefail
work=$(mktemp -d)
failures=0
xvfb_pid=
program_pid=
window=

cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# ---- a display of our own, on whatever number is free
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER WAYLAND_DISPLAY

start_program() {   # ARGS...: runs the program in $work, its output in out/err
    (cd "$work" && exec "$program" "$@" >"$work/out" 2>"$work/err") &
    program_pid=$!
    window=$(timeout 10 xdotool search --sync --name "^$title\$" | head -n 1)
    [ -n "$window" ] || { fail "no window appeared"; return 1; }
    timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null
    return 0
}

finish_program() {   # EXPECTED-CODE WHAT: waits up to 10 s for the program's end, checks its code
    local code=timeout
    for _ in $(seq 100); do
        if ! kill -0 "$program_pid" 2>/dev/null; then
            wait "$program_pid"
            code=$?
            break
        fi
        sleep 0.1
    done
    if [ "$code" = timeout ]; then
        kill -KILL "$program_pid" 2>/dev/null
        wait "$program_pid" 2>/dev/null
    fi
    program_pid=
    [ "$code" = "$1" ] || fail "$2: exit code $code, expected $1; its standard error: $(head -c 600 "$work/err")"
}

# The 4:3 area inside the window (letterboxed): sets ax ay aw ah in screen pixels.
find_area() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    aw=$WIDTH ah=$HEIGHT
    if [ $((WIDTH * 3)) -gt $((HEIGHT * 4)) ]; then aw=$((HEIGHT * 4 / 3)); else ah=$((WIDTH * 3 / 4)); fi
    ax=$((X + (WIDTH - aw) / 2)) ay=$((Y + (HEIGHT - ah) / 2))
}

screenshot() {   # NAME
    timeout 10 xwd -root -silent | convert xwd:- "$work/$1.png"
}

colour_at() {   # IMAGE X Y: prints "r g b"
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)] %[fx:int(255*p{$2,$3}.g+0.5)] %[fx:int(255*p{$2,$3}.b+0.5)]" info:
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

# Waits up to 5 s for the screen to pass CHECK: it is run as CHECK IMAGE ARGS... on each
# new screenshot and prints what is missing, nothing when all is there. With
# KX_WINDOW_SHOTS set to a folder, the last screenshot is kept there.
expect_screen() {   # NAME CHECK ARGS...
    local name=$1 check=$2 missing
    shift 2
    for _ in $(seq 50); do
        find_area
        screenshot "$name"
        missing=$("$check" "$work/$name.png" "$@")
        [ -z "$missing" ] && break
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
        got=$(convert "$image" -crop "$((px - x0))x$((py - y0))+$x0+$y0" +repage -sample 25% -depth 8 \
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
