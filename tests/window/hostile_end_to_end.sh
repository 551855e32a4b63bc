#!/bin/bash
# The window host in its real window under a virtual X server of its own, given what
# could hold it for good or end it uncleanly: a FIFO as the intro's module, the X
# connection closed by the server (at the menu and in the show), the X server killed,
# and a program stuck in a call the PC cannot end.
# Usage: hostile_end_to_end.sh INTRO ROUTINE
intro=$(realpath "$1")
routine=$(realpath "$2")
program=$intro
title="KRETOX Intro"
source "$(dirname "$0")/x_session.sh"

credit="Intro by: Jalvin Morrek of Kretox * Version 1.3"
menu_title=$'KRET\xc2\xa1X Intro'
lost="kretox-intro: the display is gone; ending"

# Standard error holds LINE and nothing else of the program's or Xlib's (but the line
# on the silent sound of the test's dummy driver).
said_only() {   # WHAT LINE
    [ "$(grep -v ': no sound output (' "$work/err")" = "$2" ] || fail "$1: said '$(cat "$work/err")'"
}

# ---- a FIFO as the module: refused at once in one line, as a missing module is; the
# show runs silent, and a key still ends it
mkfifo "$work/fifo.mod"
if start_program fifo.mod; then
    xdo key F4
    sleep 2
    xdo key space
    finish_program 0 "a FIFO as the module"
    [ "$(cat "$work/out")" = "$credit" ] || fail "a FIFO as the module: printed '$(cat "$work/out")'"
    said_only "a FIFO as the module" "music: fifo.mod: not a regular file; playing no music"
fi

# ---- the server closes the connection at the menu: the end a window close makes
# there (exit code 1, the menu printed), in one line, with no word of Xlib's
if start_program; then
    sleep 1
    xdo windowkill "$window"
    finish_program 1 "the connection closed at the menu"
    [ "$(head -n 1 "$work/out")" = "$menu_title" ] ||
        fail "the connection closed at the menu: printed '$(head -n 1 "$work/out")'"
    said_only "the connection closed at the menu" "$lost"
fi

# ---- ... and in the show: the show ends as for a key (exit code 0, the credit line)
if start_program; then
    xdo key F4
    sleep 2
    xdo windowkill "$window"
    finish_program 0 "the connection closed in the show"
    [ "$(cat "$work/out")" = "$credit" ] || fail "the connection closed in the show: printed '$(cat "$work/out")'"
    said_only "the connection closed in the show" "$lost"
fi

# ---- the end signals in the show, SIGHUP (the terminal closed) as SIGTERM: the show
# ends as for a key (exit code 0, the credit line)
for signal in TERM HUP; do
    if start_program; then
        xdo key F4
        sleep 2
        kill -"$signal" "$program_pid"
        finish_program 0 "SIG$signal in the show"
        [ "$(cat "$work/out")" = "$credit" ] || fail "SIG$signal in the show: printed '$(cat "$work/out")'"
    fi
done

# ---- an audio driver's name in SDL's error is printed as any outside name
export SDL_AUDIODRIVER=$'\e]0;pwned\a'
if start_program; then
    xdo key F4
    sleep 1
    xdo key space
    finish_program 0 "SDL_AUDIODRIVER with an escape sequence"
    grep -q -F "no sound output (Audio target '\\x1B]0;pwned\\x07' not available)" "$work/err" ||
        fail "SDL_AUDIODRIVER with an escape sequence: said '$(cat -v "$work/err")'"
fi
export SDL_AUDIODRIVER=dummy

# ---- a program stuck in a call the PC cannot end: SIGTERM still ends the process,
# promptly, in one line
program=$routine
title="KRETOX Window Test"
if start_program stuck; then
    sleep 0.5
    kill -TERM "$program_pid"
    finish_program 1 "a stuck program, then SIGTERM"
    said_only "a stuck program, then SIGTERM" "kx_window_routine: the program does not answer; ending it"
fi

# ---- ... and its connection closed: the watchdog, taking the window's events meanwhile,
# finds the display gone; the halt goes unanswered, and the process ends in one line
if start_program stuck; then
    sleep 0.5
    xdo windowkill "$window"
    finish_program 1 "a stuck program, then its connection closed"
    said_only "a stuck program, then its connection closed" "kx_window_routine: the display is gone; ending"
fi

# ---- the X server killed during the show, the last check: nothing of X is left
program=$intro
title="KRETOX Intro"
if start_program; then
    xdo key F4
    sleep 2
    kill -KILL "$xvfb_pid"
    finish_program 0 "the X server killed in the show"
    [ "$(cat "$work/out")" = "$credit" ] || fail "the X server killed in the show: printed '$(cat "$work/out")'"
    said_only "the X server killed in the show" "$lost"
fi

report "hostile window end to end"
