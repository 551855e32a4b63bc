#!/bin/bash
# The intro in its real window under a virtual X server of its own, given what could
# hold it for good: a FIFO as its module.
# Usage: hostile_end_to_end.sh INTRO
program=$(realpath "$1")
title="KRETOX Intro"
source "$(dirname "$0")/x_session.sh"

credit="Intro by: Jalvin Morrek of Kretox * Version 1.3"

# ---- a FIFO as the module: refused at once in one line, as a missing module is; the
# show runs silent, and a key still ends it
mkfifo "$work/fifo.mod"
if start_program fifo.mod; then
    xdo key F4
    sleep 2
    xdo key space
    finish_program 0 "a FIFO as the module"
    [ "$(cat "$work/out")" = "$credit" ] || fail "a FIFO as the module: printed '$(cat "$work/out")'"
    grep -qx 'music: fifo.mod: not a regular file; playing no music' "$work/err" ||
        fail "a FIFO as the module: said '$(cat "$work/err")'"
fi

report "hostile window end to end"
