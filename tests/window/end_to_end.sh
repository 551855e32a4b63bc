#!/bin/bash
# The window host end to end: a virtual X server of its own, the test routine in the
# real window, keys typed by xdotool, pictures read back from the X server.
# Usage: end_to_end.sh ROUTINE CLOSER
set -uo pipefail
routine=$(realpath "$1")
closer=$(realpath "$2")
title="KRETOX Window Test"
work=$(mktemp -d)
failures=0
xvfb_pid=
routine_pid=

cleanup() {
    [ -n "$routine_pid" ] && kill "$routine_pid" 2>/dev/null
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

start_routine() {   # ARGS...: runs the routine in $work, its output in out/err
    (cd "$work" && exec "$routine" "$@" >"$work/out" 2>"$work/err") &
    routine_pid=$!
    window=$(timeout 10 xdotool search --sync --name "^$title\$" | head -n 1)
    [ -n "$window" ] || { fail "no window appeared"; return 1; }
    xdotool windowfocus --sync "$window" 2>/dev/null
}

finish_routine() {   # EXPECTED-CODE WHAT: waits for the routine's end, checks its code
    local code=timeout
    for _ in $(seq 100); do
        if ! kill -0 "$routine_pid" 2>/dev/null; then
            wait "$routine_pid"
            code=$?
            break
        fi
        sleep 0.1
    done
    routine_pid=
    [ "$code" = "$1" ] || fail "$2: exit code $code, expected $1"
}

# The 4:3 area inside the window (letterboxed): sets ax ay aw ah in screen pixels.
find_area() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    aw=$WIDTH ah=$HEIGHT
    if [ $((WIDTH * 3)) -gt $((HEIGHT * 4)) ]; then aw=$((HEIGHT * 4 / 3)); else ah=$((WIDTH * 3 / 4)); fi
    ax=$((X + (WIDTH - aw) / 2)) ay=$((Y + (HEIGHT - ah) / 2))
}

screenshot() {   # NAME
    xwd -root -silent | convert xwd:- "$work/$1.png"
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

# SPOTS is a list of "FX FY R G B": a point of the 4:3 area (FX, FY in 0..1) and its
# expected colour. Waits up to 5 s for the screen to show them all. With KX_WINDOW_SHOTS
# set to a folder, the screenshots are kept there.
expect_area() {   # NAME SPOTS...
    local name=$1
    shift
    check_area "$name" "$@"
    [ -n "${KX_WINDOW_SHOTS:-}" ] && cp "$work/$name.png" "$KX_WINDOW_SHOTS/window-$name.png"
    return 0
}

check_area() {   # NAME SPOTS...
    local name=$1 spot got missing
    shift
    for _ in $(seq 50); do
        find_area
        screenshot "$name"
        missing=
        for spot in "$@"; do
            read -r fx fy r g b <<<"$spot"
            local px py
            px=$(awk "BEGIN{printf \"%d\", $ax + $fx * $aw}")
            py=$(awk "BEGIN{printf \"%d\", $ay + $fy * $ah}")
            got=$(colour_at "$work/$name.png" "$px" "$py")
            near "$got" "$r $g $b" || missing="$missing [$spot: got $got at $px,$py]"
        done
        [ -z "$missing" ] && return 0
        sleep 0.1
    done
    fail "$name:$missing"
}

# The colour bar of text rows 20..22 (of 25): light red blocks left, green right.
text_spots=("0.25 0.86 255 85 85" "0.75 0.86 0 170 0" "0.5 0.5 0 0 0")
# Mode 13h: red, green, blue and white quadrants.
graphics_spots=("0.25 0.25 255 0 0" "0.75 0.25 0 255 0" "0.25 0.75 0 0 255" "0.75 0.75 255 255 255")

# ---- keys, both modes, Alt+Enter, Ctrl+F5, a resized window, the normal end
if start_routine 5; then
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$WIDTH x $HEIGHT" = "1280 x 960" ] || fail "window opened at $WIDTH x $HEIGHT, expected 1280 x 960"
    expect_area text "${text_spots[@]}"
    # Without a window manager Alt+Enter changes nothing to see; it must not reach the PC.
    xdotool key --delay 60 F1 Up KP_Add plus a Shift_L alt+Return alt+Return ctrl+F5 Return
    expect_area graphics "${graphics_spots[@]}"
    xdotool windowsize --sync "$window" 1000 500
    expect_area letterboxed "${graphics_spots[@]}"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    near "$(colour_at "$work/letterboxed.png" $((X + 20)) $((Y + 250)))" "0 0 0" ||
        fail "letterboxed: the bar left of the picture is not black"
    xdotool key space
    finish_routine 5 "normal end"
    printf '%s\n' "key 3B 00" "key 48 00" "key 0D 2B" "key 0D 2B" "key 1E 61" "key 1C 0D" \
        "show key 39 20" "exit 5" >"$work/expected"
    diff -u "$work/expected" "$work/out" >&2 || fail "normal end: standard output differs"
    snapshot="$work/kretox-001.png"
    if [ -f "$snapshot" ]; then
        [ "$(identify -format '%w %h' "$snapshot")" = "1280 960" ] || fail "Ctrl+F5: picture is not 1280x960"
        near "$(colour_at "$snapshot" 320 826)" "255 85 85" || fail "Ctrl+F5: picture lacks the colour bar"
        grep -q "picture saved as $snapshot" "$work/err" || fail "Ctrl+F5: not told where the picture went"
    else
        fail "Ctrl+F5: no $snapshot"
    fi
fi

# ---- the window closed at the menu: ends at once, exit code 1
if start_routine 6; then
    expect_area menu "${text_spots[@]}"
    "$closer" "$window"
    finish_routine 1 "closed at the menu"
    [ "$(head -n 1 "$work/out")" = "WINDOW ROUTINE" ] || fail "closed at the menu: text screen not printed"
fi

# ---- SIGINT at the menu: the same
if start_routine 6; then
    expect_area menu "${text_spots[@]}"
    kill -INT "$routine_pid"
    finish_routine 1 "SIGINT at the menu"
fi

# ---- the window closed during mode 13h, and SIGTERM: both are the key that ends it
for how in close TERM; do
    if start_routine 3; then
        expect_area menu "${text_spots[@]}"
        xdotool key Return
        expect_area "show-$how" "${graphics_spots[@]}"
        if [ "$how" = close ]; then "$closer" "$window"; else kill -TERM "$routine_pid"; fi
        finish_routine 3 "$how during mode 13h"
        printf '%s\n' "key 1C 0D" "show key 01 1B" "exit 3" >"$work/expected"
        diff -u "$work/expected" "$work/out" >&2 || fail "$how during mode 13h: standard output differs"
    fi
done

# ---- no display: one line on standard error, exit code 2
(cd "$work" && DISPLAY= exec "$routine" 4 >"$work/out" 2>"$work/err")
code=$?
[ "$code" = 2 ] || fail "no display: exit code $code, expected 2"
[ "$(wc -l <"$work/err")" = 1 ] || { fail "no display: not one line on standard error"; cat "$work/err" >&2; }

[ "$failures" = 0 ] && echo "window end to end: all passed"
exit $((failures > 0))
