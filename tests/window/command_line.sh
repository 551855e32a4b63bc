#!/bin/bash
# kretox-intro's own two words, with no display to open: --help and --version answer
# without a window; every other argument goes to the intro, which then needs one.
# Usage: command_line.sh INTRO VERSION
program=$(realpath "$1")
version=$2
source "$(dirname "$0")/../checks.sh"

run() {   # ARGS...: the program without a display; sets code, out, err
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$program" "$@" >"$work/out" 2>"$work/err"
    code=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
}

run --version
[ $code -eq 0 ] || fail "--version: exit $code"
[ "$(head -n 1 "$work/out")" = "kretox-intro $version" ] || fail "--version printed '$out'"
[[ $out == *"Copyright (C) the kretox-intro authors"*"License: MIT"* ]] || fail "--version names no copyright or licence: $out"
[ -z "$err" ] || fail "--version wrote to standard error: $err"

run --help
[ $code -eq 0 ] || fail "--help: exit $code"
[ "$(head -n 1 "$work/out")" = "Usage: kretox-intro [MODULE]" ] || fail "--help printed no usage: $out"
for part in "F1 / F2" "Esc" "kre.rsc" "share/kretox-intro" "--version"; do
    [[ $out == *"$part"* ]] || fail "--help does not mention '$part'"
done
[ -z "$err" ] || fail "--help wrote to standard error: $err"

# Not the two words: the intro runs and, with no display, the window host says so.
for args in "--Help" "-h" "--version=1" "--help x" "x --version" "help" "--" "-" "--help "; do
    read -ra words <<<"$args"
    [[ $args == *" " ]] && words=("$args")
    run "${words[@]}"
    [ $code -eq 2 ] || fail "'$args': exit $code, not 2 (no display)"
    [[ $err == *"cannot open a window"* ]] || fail "'$args' was not run as the intro: $out $err"
done

# What comes from the environment is printed by the rule for every outside name, the
# longest shortened; a display that cannot be opened is named.
long=$(head -c 100000 /dev/zero | tr '\0' A)
hundred=${long:0:100}
esc=$'\e]0;pwned\a'
while IFS='|' read -r variable value said; do
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$variable=$value" "$program" >"$work/out" 2>"$work/err"
    code=$?
    [ $code -eq 2 ] || fail "$variable: exit $code, not 2"
    grep -q -x -F -e "kretox-intro: $said" "$work/err" || fail "$variable: said '$(head -c 300 "$work/err")'"
done <<TABLE
KRETOX_PACING|$esc|KRETOX_PACING=\x1B]0;pwned\x07 is not one of exact, display; the first is used
KRETOX_SCALE|$long|KRETOX_SCALE=$hundred... (100000 bytes) is not one of sharp, nearest; the first is used
SDL_VIDEODRIVER|$esc|cannot open a window: \x1B]0;pwned\x07 not available
DISPLAY|unix:99999|cannot open a window: x11 not available (display unix:99999)
TABLE

finish "kretox-intro's command line checked"
