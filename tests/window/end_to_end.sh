#!/bin/bash
# The window host end to end: a virtual X server of its own, the test routine in the
# real window, keys typed by xdotool, pictures read back from the X server.
# Usage: end_to_end.sh ROUTINE CLOSER
program=$(realpath "$1")
closer=$(realpath "$2")
title="KRETOX Window Test"
source "$(dirname "$0")/x_session.sh"

# The colour bar of text rows 20..22 (of 25): light red blocks left, green right.
text_spots=("0.25 0.86 255 85 85" "0.75 0.86 0 170 0" "0.5 0.5 0 0 0")
# Mode 13h: red, green, blue and white quadrants.
graphics_spots=("0.25 0.25 255 0 0" "0.75 0.25 0 255 0" "0.25 0.75 0 0 255" "0.75 0.75 255 255 255")

# ---- keys, both modes, Alt+Enter, Ctrl+F5, a resized window, the normal end
if start_program 5; then
    eval "$(xdo getwindowgeometry --shell "$window")"
    [ "$WIDTH x $HEIGHT" = "1280 x 960" ] || fail "window opened at $WIDTH x $HEIGHT, expected 1280 x 960"
    expect_area text "${text_spots[@]}"
    # Without a window manager Alt+Enter changes nothing to see; it must not reach the PC.
    xdo key --delay 60 F1 Up KP_Add plus a Shift_L alt+Return alt+Return ctrl+F5 Return
    expect_area graphics "${graphics_spots[@]}"
    xdo windowsize --sync "$window" 1000 500
    expect_area letterboxed "${graphics_spots[@]}"
    eval "$(xdo getwindowgeometry --shell "$window")"
    near "$(colour_at "$work/letterboxed.png" $((X + 20)) $((Y + 250)))" "0 0 0" ||
        fail "letterboxed: the bar left of the picture is not black"
    xdo key space
    finish_program 5 "normal end"
    printf '%s\n' "key 3B 00" "key 48 00" "key 0D 2B" "key 0D 2B" "key 1E 61" "key 1C 0D" \
        "show key 39 20" "exit 5" >"$work/expected"
    diff -u "$work/expected" "$work/out" >&2 || fail "normal end: standard output differs"
    snapshot="$work/kretox-001.png"
    if [ -f "$snapshot" ]; then
        [ "$(bounded identify -format '%w %h' "$snapshot")" = "1280 960" ] || fail "Ctrl+F5: picture is not 1280x960"
        near "$(colour_at "$snapshot" 320 826)" "255 85 85" || fail "Ctrl+F5: picture lacks the colour bar"
        grep -q "picture saved as $snapshot" "$work/err" || fail "Ctrl+F5: not told where the picture went"
    else
        fail "Ctrl+F5: no $snapshot"
    fi
fi

# ---- the window closed at the menu: ends at once, exit code 1
if start_program 6; then
    expect_area menu "${text_spots[@]}"
    bounded "$closer" "$window"
    finish_program 1 "closed at the menu"
    [ "$(head -n 1 "$work/out")" = "WINDOW ROUTINE" ] || fail "closed at the menu: text screen not printed"
fi

# ---- SIGINT at the menu: the same
if start_program 6; then
    expect_area menu "${text_spots[@]}"
    kill -INT "$program_pid"
    finish_program 1 "SIGINT at the menu"
fi

# ---- a program stuck in a call the PC cannot end, its window closed: the process
# still ends, promptly, in one line (the window's thread runs the program there)
if start_program stuck; then
    sleep 0.5
    bounded "$closer" "$window"
    finish_program 1 "closed while the program is stuck"
    [ "$(cat "$work/err")" = "kx_window_routine: the program does not answer; ending it" ] ||
        fail "closed while the program is stuck: said '$(cat "$work/err")'"
fi

# ---- the window closed during mode 13h, and SIGTERM: both are the key that ends it
for how in close TERM; do
    if start_program 3; then
        expect_area menu "${text_spots[@]}"
        xdo key Return
        expect_area "show-$how" "${graphics_spots[@]}"
        if [ "$how" = close ]; then bounded "$closer" "$window"; else kill -TERM "$program_pid"; fi
        finish_program 3 "$how during mode 13h"
        printf '%s\n' "key 1C 0D" "show key 01 1B" "exit 3" >"$work/expected"
        diff -u "$work/expected" "$work/out" >&2 || fail "$how during mode 13h: standard output differs"
    fi
done

# ---- no display: one line on standard error, exit code 2
(cd "$work" && DISPLAY= bounded "$program" 4 >"$work/out" 2>"$work/err")
code=$?
[ "$code" = 2 ] || fail "no display: exit code $code, expected 2"
[ "$(wc -l <"$work/err")" = 1 ] || { fail "no display: not one line on standard error"; cat "$work/err" >&2; }

report "window end to end"
