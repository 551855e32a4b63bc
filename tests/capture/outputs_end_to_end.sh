#!/bin/bash
# kretox-capture's destinations as a clumsy user or a hostile one gives them: devices,
# standard output and pipes written in place; a failed destination found before the
# run; a failed, stuck or interrupted ffmpeg; and a signal always told as the signal.
# Usage: outputs_end_to_end.sh KRETOX-CAPTURE
capture=$(realpath "$1")
source "$(dirname "$0")/../checks.sh"

# Waits up to 20 s for PID to end; sets `code` (or "running", after killing it).
ends_within() {   # PID
    code=running
    for _ in $(seq 200); do
        if ! kill -0 "$1" 2>/dev/null; then
            wait "$1"
            code=$?
            return
        fi
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

# Waits up to 10 s for a running capture's file: until `find` with these arguments names one.
until_found() {   # FIND-ARGUMENTS...
    for _ in $(seq 100); do
        [ -n "$(find "$@" 2>/dev/null)" ] && return
        sleep 0.1
    done
}

nothing_left() {   # WHAT: the folder holds only what the test put there
    local left
    left=$(ls -A | grep -v -x -e err.txt -e out.txt -e fake -e fifo -e dev)
    [ -z "$left" ] || fail "$1 left: $left"
}

# How the last capture ended: its exit code (in `code`), its one line on standard
# error, and nothing left behind.
ended_with() {   # CODE LINE WHAT
    [ "$code" = "$1" ] || fail "$3: exit $code, not $1: $(cat err.txt)"
    [ "$(cat err.txt)" = "$2" ] || fail "$3: said '$(cat err.txt)'"
    nothing_left "$3"
}

# The devices and standard output are named so that a capture that replaced what it
# writes to (the fault these checks guard against) could harm nothing but this folder:
# the superuser gets devices of its own here, and standard output is /dev/fd/1, whose
# folder takes no new files.
if [ "$(id -u)" = 0 ]; then
    mkdir dev && mknod dev/null c 1 3 && mknod dev/zero c 1 5 && mknod dev/full c 1 7 || fail "mknod failed"
    devices=$work/dev
else
    devices=/dev
fi

# ---- devices are written in place and stay devices; a full one is told as full
"$capture" --seconds 1 --wav "$devices/null" --trace "$devices/zero" >out.txt 2>err.txt ||
    fail "$devices/null: exit $?: $(cat err.txt)"
[ -c "$devices/null" ] && [ -c "$devices/zero" ] || fail "a device was replaced"
"$capture" --frames 20 --screenshot "10:$devices/full" >/dev/null 2>err.txt
code=$?
[ -c "$devices/full" ] || fail "$devices/full was replaced"
ended_with 2 "kretox-capture: cannot write '$devices/full': No space left on device" "$devices/full"

# ---- standard output, sent to a file or a pipe, and a process substitution: an output
# streamed there is all that goes there, the text screen going to standard error; the
# bytes are those the same output written to a file gets
for output in --trace --wav --dump; do
    value=/dev/fd/1 file=file.out
    [ "$output" = --dump ] && value=60:/dev/fd/1 file=60:file.out
    "$capture" --seconds 1 "$output" "$value" >out.txt 2>err.txt || fail "$output to standard output: exit $?: $(cat err.txt)"
    grep -q "Intro by" err.txt || fail "$output to standard output: the text screen is not on standard error"
    "$capture" --seconds 1 "$output" "$file" >screen.txt 2>/dev/null || fail "$output to a file: exit $?"
    grep -q "Intro by" screen.txt || fail "$output to a file: the text screen is not on standard output"
    if [ "$output" = --wav ]; then   # streamed, its sizes are unknown; its samples the same
        cmp -s <(tail -c +45 out.txt) <(tail -c +45 file.out) || fail "--wav to standard output: not the file's samples"
    else
        cmp -s out.txt file.out || fail "$output to standard output: not what went to a file"
    fi
    rm -f file.out screen.txt
done
"$capture" --seconds 1 --trace /dev/fd/1 >out.txt 2>err.txt || fail "standard output: exit $?: $(cat err.txt)"
[ "$(head -n 1 out.txt)" = "kretox-trace 1" ] && [ "$(tail -n 1 out.txt)" = "exit 0" ] ||
    fail "standard output to a file: not the trace alone, from its head to its exit line"
"$capture" --seconds 1 --trace /dev/fd/1 2>err.txt | cat >piped.txt
cmp -s out.txt piped.txt || fail "standard output to a pipe: not what went to a file"
if [ "$devices" = /dev ]; then   # the name as users give it, where it cannot be replaced
    "$capture" --seconds 1 --trace /dev/stdout 2>err.txt | cat >named.txt
    cmp -s out.txt named.txt || fail "/dev/stdout: not what went to /dev/fd/1"
    rm -f named.txt
fi
"$capture" --seconds 1 --wav >(cat >substituted.wav) >/dev/null 2>err.txt || fail "process substitution: exit $?"
sleep 0.5
[ "$(head -c 4 substituted.wav)" = "RIFF" ] && [ "$(stat -c %s substituted.wav)" -gt 30000 ] ||
    fail "process substitution: no WAV came through"
rm -f out.txt piped.txt substituted.wav
nothing_left "standard output"

# ---- a destination that cannot be written is found before the run, and nothing of
# the others is left
mkdir -p d/x
start=$(date +%s%N)
"$capture" --seconds 600 --png frames --every 20 --trace t --screenshot 100:s.png --wav d >/dev/null 2>err.txt
code=$?
[ $(($(date +%s%N) - start)) -lt 2000000000 ] || fail "a folder as the WAV: found only after the run"
rm -r d
ended_with 2 "kretox-capture: cannot write 'd': Is a directory" "a folder as the WAV"

# ---- a FIFO nobody reads: the capture waits for a reader, but a signal ends the wait
mkfifo fifo
"$capture" --seconds 1 --wav fifo >/dev/null 2>err.txt &
pid=$!
sleep 0.5
kill -TERM "$pid"
ends_within "$pid"
[ -p fifo ] || fail "the FIFO was replaced"
ended_with 143 "kretox-capture: ended by Terminated" "a FIFO without a reader, then SIGTERM"

# ---- ffmpeg stand-ins: one that fails at once, one that fails to add the sound, one
# that never reads, and one that stops reading, is interrupted with kretox-capture
# (as the terminal's Ctrl+C reaches both), and only then ends
mkdir fake
fake() {   # BODY: an ffmpeg in fake/ that runs BODY
    printf '#!/bin/sh\n%s\n' "$1" >fake/ffmpeg
    chmod +x fake/ffmpeg
}
fake 'echo "fake-ffmpeg: the encoder is broken" >&2; exit 1'
PATH="$work/fake:$PATH" "$capture" --seconds 2 --video v.mp4 --wav w.wav >/dev/null 2>err.txt
code=$?
ended_with 2 "kretox-capture: ffmpeg failed with exit code 1 (it said: fake-ffmpeg: the encoder is broken)" \
    "a failing ffmpeg"

fake 'for last; do :; done
case " $* " in *" -nostdin "*) echo "fake-ffmpeg: cannot write $last" >&2; exit 1 ;; esac
cat >"$last"'
PATH="$work/fake:$PATH" "$capture" --seconds 2 --video v.mp4 --wav w.wav --trace t >/dev/null 2>err.txt
code=$?
ended_with 2 "kretox-capture: ffmpeg failed with exit code 1 (it said: fake-ffmpeg: cannot write v.mp4)" \
    "an ffmpeg that fails on the sound"

# ... one whose working file cannot be written: for an output written in place (a FIFO)
# that file is in TMPDIR, and the message names it there, not as the output
mkdir tmp && mkfifo fifo.mp4
cat fifo.mp4 >/dev/null &
reader=$!
fake 'for last; do :; done
echo "fake-ffmpeg: Error closing file $last: No space left on device" >&2; exit 1'
TMPDIR=$work/tmp PATH="$work/fake:$PATH" "$capture" --seconds 2 --video fifo.mp4 >/dev/null 2>err.txt
code=$?
[ "$code" = 2 ] || fail "a full TMPDIR: exit $code"
grep -q "Error closing file $work/tmp/kretox-capture-[^ ]*: No space left" err.txt ||
    fail "a full TMPDIR: the working file is not named in it: $(cat err.txt)"
[ -z "$(ls -A tmp)" ] || fail "a full TMPDIR: left $(ls -A tmp)"
wait "$reader"
rm -f fifo.mp4 err.txt && rmdir tmp

fake 'exec sleep 613'
PATH="$work/fake:$PATH" "$capture" --seconds 20 --video v.mp4 >/dev/null 2>err.txt &
pid=$!
sleep 1
kill -INT "$pid"
ends_within "$pid"
pgrep -f "^sleep 613$" >/dev/null && fail "the stuck ffmpeg was left running"
ended_with 130 "kretox-capture: ended by Interrupt" "an ffmpeg that never reads, then SIGINT"

fake 'sleep 0.5; kill -INT $PPID; sleep 0.5; exit 1'
PATH="$work/fake:$PATH" "$capture" --seconds 20 --video v.mp4 >/dev/null 2>err.txt &
pid=$!
ends_within "$pid"
ended_with 130 "kretox-capture: ended by Interrupt" "an ffmpeg that ends after the signal"

# ---- SIGKILL during --png leaves the series' hidden folder of frames in its directory;
# the next capture into that directory removes it
mkdir series
"$capture" --seconds 60 --png series >/dev/null 2>err.txt &
pid=$!
until_found series -mindepth 2 -name "*.png"
kill -KILL "$pid"
wait "$pid" 2>/dev/null
[ -n "$(ls -A series | grep '^\.')" ] || fail "SIGKILL during --png: no working folder to remove"
"$capture" --seconds 1 --png series >/dev/null 2>err.txt || fail "after SIGKILL during --png: exit $?: $(cat err.txt)"
[ -z "$(ls -A series | grep '^\.')" ] || fail "a --png capture after one killed by SIGKILL left: $(ls -A series | grep '^\.')"
[ -f series/frame-000000.png ] || fail "a --png capture after one killed by SIGKILL wrote no frames"
rm -rf series

# ---- the real ffmpeg, and Ctrl+C as a terminal sends it: to the whole process group
if command -v ffmpeg >/dev/null; then
    for run in 1 2 3; do
        setsid "$capture" --seconds 60 --video v.mp4 >/dev/null 2>err.txt &
        pid=$!
        until_found . -maxdepth 1 -name ".kretox-capture.mp4.chunk-*" -size +1k
        kill -INT -- "-$pid"
        ends_within "$pid"
        ended_with 130 "kretox-capture: ended by Interrupt" "Ctrl+C during --video ($run)"
    done
    # SIGKILL leaves the working files; the next capture into the folder removes them
    "$capture" --seconds 60 --video v.mp4 >/dev/null 2>err.txt &
    pid=$!
    until_found . -maxdepth 1 -name ".kretox-capture.mp4.chunk-*" -size +1k
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null
    # Its ffmpeg, in process groups of their own, see their input end and finish the
    # chunks they write (named by the capture's process): the next capture can only
    # remove what they have stopped writing.
    for _ in $(seq 100); do
        pgrep -f -- "chunk-$pid-" >/dev/null || break
        sleep 0.1
    done
    [ -n "$(ls -A | grep '^\.')" ] || fail "SIGKILL during --video: no working files to remove"
    "$capture" --seconds 1 --trace t >/dev/null 2>err.txt || fail "after SIGKILL: exit $?: $(cat err.txt)"
    rm -f t
    nothing_left "a capture after one killed by SIGKILL"
fi

finish "all output checks passed"
