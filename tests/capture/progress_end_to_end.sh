#!/bin/bash
# kretox-capture's progress line as a terminal shows it (under a pseudo-terminal of 80
# columns, made by script): redrawn in place within the width, the frames with the time
# taken, then the video's encoding and joining named, ending on the completed line and a
# new line; a capture without pictures up to its last frame. With standard error not a
# terminal, not a byte of it.
# Usage: progress_end_to_end.sh KRETOX-CAPTURE
capture=$(realpath "$1")
source "$(dirname "$0")/../checks.sh"

command -v script >/dev/null || { echo "FAIL: script (util-linux) is not installed"; exit 1; }
run="stty cols 80 rows 24; exec '$capture' --sound F4 --seconds 10 --video v.mp4 >out.txt"
script -qefc "$run" /dev/null >terminal.txt </dev/null
code=$?
[ $code -eq 0 ] || fail "under a terminal: exit $code: $(tr '\r' '\n' <terminal.txt | tail -3)"
[ "$(cat out.txt)" = "Intro by: Jalvin Morrek of Kretox * Version 1.3" ] || fail "standard output: $(cat out.txt)"

# Each drawing of the line: what follows a carriage return, its clearing to the end of
# the line taken off.
tr '\r' '\n' <terminal.txt | sed 's/\x1b\[K$//' | grep -v '^$' >drawn.txt
long=$(awk 'length($0) > 79' drawn.txt | head -1)
[ -z "$long" ] && [ -s drawn.txt ] || fail "a line wider than 79 columns, or none: '$long'"
grep -q '^\[[#.]*\]  *[0-9]*%  frame [0-9]*  0:[0-9][0-9] elapsed' drawn.txt || fail "no line of frames and time: $(head -2 drawn.txt)"
grep -q '^\[#*\] 100%  0:[0-9][0-9] elapsed, encoding, [0-9]* chunks\? left$' drawn.txt || fail "the encoding was not named"
grep -q '^\[#*\] 100%  0:[0-9][0-9] elapsed, joining the chunks and sound$' drawn.txt || fail "the joining was not named"
last=$(tail -n 1 drawn.txt)
[[ $last =~ ^\[#{20}\]\ 100%\ \ frame\ [0-9]+\ \ done\ in\ 0:[0-9][0-9]$ ]] || fail "the last line is '$last'"
[ "$(tail -c 2 terminal.txt | od -An -c | tr -d ' ')" = '\r\n' ] || fail "the completed line is not ended"
grep -q ' [0-9]*%.*%' drawn.txt && fail "two lines were drawn on one"

# A capture that makes no pictures counts its frames as well, up to the last one shown.
run="stty cols 80 rows 24; exec '$capture' --sound F4 --seconds 10 --wav s.wav --trace t.txt >/dev/null"
script -qefc "$run" /dev/null >sound_terminal.txt </dev/null || fail "a capture of sound and trace failed"
last=$(tr '\r' '\n' <sound_terminal.txt | sed 's/\x1b\[K$//' | grep -v '^$' | tail -n 1)
shown=$(grep '^frame ' t.txt | tail -n 1 | cut -d' ' -f2)
[[ $last =~ ^\[#{20}\]\ 100%\ \ frame\ ${shown:-none}\ \ done ]] ||
    fail "without pictures the last line is '$last', and the last frame shown $shown"

# Not a terminal: silent.
"$capture" --sound F4 --seconds 10 --video v2.mp4 >out2.txt 2>err.txt
code=$?
[ $code -eq 0 ] || fail "without a terminal: exit $code"
[ -s err.txt ] && fail "without a terminal, standard error got: $(head -c 200 err.txt | od -c | head -3)"

finish "the progress line checked"
