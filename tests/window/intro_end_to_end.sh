#!/bin/bash
# The intro itself end to end, in its real window under a virtual X server of its own:
# the sound menu, the show, and the four ways out (a key in the show, the window closed
# in the show or at the menu, '+' at the menu), with their exit codes and output; and
# the window's icon, the desktop's 64 px one.
# Usage: intro_end_to_end.sh INTRO CLOSER ICON.png PYTHON
program=$(realpath "$1")
closer=$(realpath "$2")
icon_png=$(realpath "$3")
python=$4
title="KRETOX Intro"
source "$(dirname "$0")/x_session.sh"

credit="Intro by: Jalvin Morrek of Kretox * Version 1.3"
# The menu's title; its fifth character is code page 437's inverted exclamation mark,
# printed in UTF-8 (written as its two bytes: $'\u..' would need a UTF-8 locale).
menu_title=$'KRET\xc2\xa1X Intro'

# Pixel classes, as awk conditions on r g b in 0..255.
black='(r < 13 && g < 13 && b < 13)'
grey='(r > 157 && r < 183 && g > 157 && g < 183 && b > 157 && b < 183)'
neutral='(r - g < 8 && g - r < 8 && g - b < 8 && b - g < 8)'   # any grey, black to white
blue='(b > 100 && r < 40 && g < b - 60)'
red='(r > 200 && g < 50 && b < 50)'
yellow='(r > 200 && g > 150 && b < 50)'

# The menu in text mode: light grey text at the top left (title and rule), the rest
# black, nothing of any other colour: the glyphs' rows are 2.4 screen rows high, so
# the one at each glyph row's edge mixes the two, always to a grey.
menu_shares=("0 0 0.15 0.08 >= 0.08 $grey" "0 0 1 1 >= 0.9 $black" "0 0 1 1 >= 0.98 $black || $grey"
             "0 0 1 1 >= 0.999 $neutral")
# The show in mode 13h: the sky along the top, blue tiles in black grout, and the red
# and yellow checkerboard floor in the lower half.
show_shares=("0 0 1 0.04 >= 0.5 $blue" "0 0 1 0.04 >= 0.99 $blue || $black"
             "0 0.5 1 1 >= 0.2 $red" "0 0.5 1 1 >= 0.2 $yellow")

# The module is found beside the program, not in the folder it runs in.
module_found() {   # WHAT
    ! grep -q '^music:' "$work/err" || { fail "$1: the module was not read"; cat "$work/err" >&2; }
}

output_is() {   # WHAT LINES...: the whole standard output
    local what=$1
    shift
    printf '%s\n' "$@" >"$work/expected"
    diff -u "$work/expected" "$work/out" >&2 || { fail "$what: standard output differs"; cat "$work/err" >&2; }
}

# The sky's grid lines are one picture row each. Sharp scaling gives each the same
# weight on screen, the area's height / 200 rows; nearest gives whole rows, 4 or 5 of
# them for 4.8. As a check for expect_screen: prints what is wrong with IMAGE.
grid_lines_check() {   # IMAGE sharp|nearest
    local image=$1 scaling=$2 weights
    bounded convert "$image" -depth 8 "rgb:$work/grid.rgb"
    weights=$(bounded "$python" -B "$(dirname "$0")/row_weights.py" "$work/grid.rgb" "$(bounded identify -format %w "$image")" \
        "$ax" "$ay" "$aw" "$ah")
    awk -v w="$weights" -v h="$ah" -v s="$scaling" 'BEGIN {
        n = split(w, weight, " "); if (n < 2) exit 1
        for (i = 1; i <= n; i++) {
            if (s == "sharp" && (weight[i] - h / 200 > 0.15 || h / 200 - weight[i] > 0.15)) exit 1
            if (s == "nearest" && weight[i] != 4 && weight[i] != 5 && h == 960) exit 1
        }
    }' || printf " [the sky's grid lines weigh %s rows, not as %s scaling gives %s/200]" "$weights" "$scaling" "$ah"
}

grid_lines_are() {   # NAME sharp|nearest: the last screenshot taken under NAME
    local missing
    missing=$(grid_lines_check "$work/$1.png" "$2")
    [ -z "$missing" ] && return
    fail "$1:$missing"
}

# The show after a resize: its colours where they belong and its grid lines drawn for
# the new size (the window may show the old size's picture for a frame or two).
resized_show_check() {   # IMAGE
    shares_check "$1" "${show_shares[0]}" "${show_shares[2]}" "${show_shares[3]}"
    grid_lines_check "$1" sharp
}

# The window manager's _NET_WM_ICON of the window: width, height, then each pixel as
# alpha, red, green, blue in one number; the same pixels as the desktop's icon.
icon_is_the_desktops() {
    bounded xprop -id "$window" -f _NET_WM_ICON 32c _NET_WM_ICON >"$work/icon.xprop"
    bounded convert "$icon_png" -depth 8 "rgba:$work/icon.rgba"
    local said
    said=$(python3 -c '
import re, sys
numbers = [int(n) for n in re.findall(r"\d+", open(sys.argv[1]).read().partition("=")[2])]
rgba = open(sys.argv[2], "rb").read()
side = int(sys.argv[3])
if numbers[:2] != [side, side]:
    print(f"_NET_WM_ICON is {numbers[:2]}, not {side}x{side}: {open(sys.argv[1]).read()[:80]}")
    sys.exit()
want = [rgba[i + 3] << 24 | rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2] for i in range(0, len(rgba), 4)]
got = numbers[2:]
if got != want:
    wrong = sum(1 for a, b in zip(got, want) if a != b) + abs(len(got) - len(want))
    print(f"{wrong} of its {len(want)} pixels differ from the desktop icon")
' "$work/icon.xprop" "$work/icon.rgba" "$(bounded identify -format %w "$icon_png")")
    [ -z "$said" ] || fail "window icon: $said"
}

# ---- F1 (speaker), the show, a key ends it: the credit line, exit code 0. The sound
# goes to ALSA with no configuration to read, as on a machine without a sound card:
# the library's own complaints are kept quiet, and one line says the show runs silent.
if SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$work/no-such-alsa.conf" start_program; then
    eval "$(xdo getwindowgeometry --shell "$window")"
    [ "$WIDTH x $HEIGHT" = "1280 x 960" ] || fail "window opened at $WIDTH x $HEIGHT, expected 1280 x 960"
    icon_is_the_desktops
    expect_screen intro-menu shares_check "${menu_shares[@]}"
    xdo key F1
    sleep 3
    expect_screen intro-show shares_check "${show_shares[@]}"
    grid_lines_are intro-show sharp
    xdo windowsize --sync "$window" 1000 750
    # (at 3.75 rows a picture row, more rows mix a tile's blue and the grout's black)
    expect_screen intro-show-resized resized_show_check
    xdo key space
    finish_program 0 "key in the show"
    output_is "key in the show" "$credit"
    module_found "key in the show"
    [ "$(wc -l <"$work/err")" = 1 ] && grep -q '^kretox-intro: no sound output (' "$work/err" ||
        { fail "key in the show: standard error is not the one line on the silent show"; cat "$work/err" >&2; }
fi

# ---- F3 (Sound Blaster), the window closed in the show: the key that ends it
if start_program; then
    expect_screen intro-menu-2 shares_check "${menu_shares[@]}"
    xdo key F3
    expect_screen intro-show-2 shares_check "${show_shares[@]}"
    bounded "$closer" "$window"
    finish_program 0 "closed in the show"
    output_is "closed in the show" "$credit"
    module_found "closed in the show"
fi

# ---- the window closed at the menu: ends at once, the menu screen printed, exit code 1
if start_program; then
    expect_screen intro-menu-3 shares_check "${menu_shares[@]}"
    bounded "$closer" "$window"
    finish_program 1 "closed at the menu"
    [ "$(head -n 1 "$work/out")" = "$menu_title" ] ||
        fail "closed at the menu: first line '$(head -n 1 "$work/out")', expected '$menu_title'"
fi

# ---- '+' at the menu skips the intro: exit code 1
if start_program; then
    expect_screen intro-menu-4 shares_check "${menu_shares[@]}"
    xdo key plus
    finish_program 1 "skipped"
    output_is "skipped" "$credit" "Intro skipped !!!"
fi

# ---- the other ways the picture reaches the window: the GL renderer that a GPU gets
# (here through Mesa's software GL) and SDL's software renderer, each with sharp and
# nearest scaling; the host's own drawing into the window is the default above
# Both renderers load Mesa's software GL (SDL's software one for its window's frame
# buffer). Under the sanitizers, Mesa compiles its shaders with LLVM, which registers
# their unwind tables under libgcc's lock and allocates there: the slow unwinder on
# each allocation takes that lock again and the program hangs. With the fast one, what
# Mesa keeps to the end has no stack to suppress it by.
asan_options=${ASAN_OPTIONS:-}
[ -z "$asan_options" ] || export ASAN_OPTIONS="$asan_options:fast_unwind_on_malloc=1:detect_leaks=0"
for renderer in opengl software; do
    for scaling in sharp nearest; do
        export SDL_RENDER_DRIVER=$renderer KRETOX_SCALE=$scaling
        if start_program; then
            expect_screen "intro-menu-$renderer-$scaling" shares_check "${menu_shares[@]}"
            xdo key Escape
            expect_screen "intro-show-$renderer-$scaling" shares_check "${show_shares[@]}"
            grid_lines_are "intro-show-$renderer-$scaling" "$scaling"
            xdo key space
            finish_program 0 "$renderer renderer, $scaling"
            output_is "$renderer renderer, $scaling" "$credit"
        fi
    done
done
unset SDL_RENDER_DRIVER KRETOX_SCALE
[ -z "$asan_options" ] || export ASAN_OPTIONS="$asan_options"

# ---- the surface with nearest scaling; words KRETOX_SCALE and KRETOX_PACING do not take are told
export KRETOX_SCALE=nearest
if start_program; then
    xdo key Escape
    expect_screen intro-show-nearest shares_check "${show_shares[@]}"
    grid_lines_are intro-show-nearest nearest
    xdo key space
    finish_program 0 "nearest"
fi
export KRETOX_SCALE=smooth KRETOX_PACING=vsync
if start_program; then
    xdo key plus
    finish_program 1 "KRETOX_SCALE=smooth"
    grep -q "KRETOX_SCALE=smooth is not one of sharp, nearest" "$work/err" ||
        fail "KRETOX_SCALE=smooth: not told; standard error: $(cat "$work/err")"
    grep -q "KRETOX_PACING=vsync is not one of exact, display" "$work/err" ||
        fail "KRETOX_PACING=vsync: not told; standard error: $(cat "$work/err")"
fi
unset KRETOX_SCALE KRETOX_PACING

# ---- display pacing: a virtual X server has no refresh rate, so the CRT keeps its own
export KRETOX_PACING=display
if start_program; then
    xdo key Escape
    expect_screen intro-show-display shares_check "${show_shares[@]}"
    xdo key space
    finish_program 0 "KRETOX_PACING=display"
fi
unset KRETOX_PACING

report "intro window end to end"
