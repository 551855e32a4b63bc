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

finish "kretox-intro's command line checked"
