#!/bin/bash
# kretox-intro.exe under Wine, in its real window on a virtual X server of its own: the
# menu's text and the icon, F4 starts the show (its colours), a key ends it with exit
# code 0 and the credit line on standard output; the window closed at the menu ends
# the run with the menu's screen printed and exit code 1; Ctrl+C ends the show as a key
# does. Wine and every process of its own end with the test.
# The show's sound, through SDL's Windows build and its disk driver, is the samples
# the Linux kretox-capture records for the same keys.
# Usage: window_under_wine.sh WINDOWS_FOLDER CLOSER LINUX_CAPTURE
exe=$(realpath "$1")/kretox-intro.exe
closer=$(realpath "$2")
capture=$(realpath "$3")
program=$(command -v wine)
title="KRETOX Intro"
source "$(dirname "$0")/../window/x_session.sh"
source "$(dirname "$0")/wine_session.sh"
trap 'end_wine; cleanup' EXIT
wine_ready "$work/wineboot.log" || { cat "$work/wineboot.log" >&2; fail "cannot make a Wine prefix"; exit 1; }

credit="Intro by: Jalvin Morrek of Kretox * Version 1.3"
menu_title=$'KRET\xc2\xa1X Intro'   # code page 437's inverted exclamation mark, in UTF-8
black='(r < 13 && g < 13 && b < 13)'
grey='(r > 157 && r < 183 && g > 157 && g < 183 && b > 157 && b < 183)'
blue='(b > 100 && r < 40 && g < b - 60)'
red='(r > 200 && g < 50 && b < 50)'
yellow='(r > 200 && g > 150 && b < 50)'
# The menu: light grey text at the top left, the rest black. The show: the sky of blue
# tiles along the top, the red and yellow checkerboard floor in the lower half.
menu_shares=("0 0 0.15 0.08 >= 0.08 $grey" "0 0 1 1 >= 0.9 $black" "0 0 1 1 >= 0.98 $black || $grey")
show_shares=("0 0 1 0.04 >= 0.5 $blue" "0 0.5 1 1 >= 0.2 $red" "0 0.5 1 1 >= 0.2 $yellow")

# ---- F4 (Sound Blaster), the show, a key ends it; the window has the program's icon
if SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=sound.raw start_program "$exe"; then
    expect_screen wine-menu shares_check "${menu_shares[@]}"
    limited 10 xprop -id "$window" _NET_WM_ICON | grep -q "Icon (32 x 32)" ||
        fail "the window has no 32x32 icon: $(limited 10 xprop -id "$window" _NET_WM_ICON | head -c 200)"
    xdo key F4
    expect_screen wine-show shares_check "${show_shares[@]}"
    sleep 2   # a second or two of the sound to hold against the capture's
    xdo key space
    finish_program 0 "key in the show"
    [ "$(cat "$work/out")" = "$credit" ] ||
        fail "key in the show: standard output '$(head -c 300 "$work/out")', expected the credit line"
    grep -q '^music:' "$work/err" && fail "key in the show: the module was not read: $(cat "$work/err")"
    # The device opens with the sound line, as the WAV's samples begin: the same bytes.
    bounded "$capture" --keys F4@0,SPACE@1700 --wav "$work/sound.wav" >/dev/null 2>&1 || fail "the Linux capture failed"
    # The key stops the music: a buffer the device took after it is silence, where the
    # capture plays on. Whole silent buffers (512 samples) at the end are left out.
    played=$(stat -c %s "$work/sound.raw" 2>/dev/null || echo 0)
    buffer=1024
    while [ "$played" -ge "$buffer" ] &&
        cmp -s -n "$buffer" <(tail -c +$((played - buffer + 1)) "$work/sound.raw") /dev/zero; do
        played=$((played - buffer))
    done
    [ "$played" -ge 40000 ] && cmp -s -n "$played" "$work/sound.raw" <(tail -c +45 "$work/sound.wav") ||
        fail "the show's sound: $played bytes played, not the capture's samples"
fi

# ---- the window closed at the menu
if start_program "$exe"; then
    expect_screen wine-menu-2 shares_check "${menu_shares[@]}"
    bounded "$closer" "$window"
    finish_program 1 "closed at the menu"
    [ "$(head -n 1 "$work/out")" = "$menu_title" ] ||
        fail "closed at the menu: first line '$(head -n 1 "$work/out")', expected '$menu_title'"
fi

# ---- Ctrl+C (SIGINT, which Wine gives the program as the console's Ctrl+C) in the show:
# the key that ends it
if start_program "$exe"; then
    xdo key Escape
    expect_screen wine-show-2 shares_check "${show_shares[@]}"
    kill -INT "$program_pid"
    finish_program 0 "Ctrl+C in the show"
    [ "$(cat "$work/out")" = "$credit" ] ||
        fail "Ctrl+C in the show: standard output '$(head -c 300 "$work/out")', expected the credit line"
fi

report "kretox-intro.exe under Wine"
