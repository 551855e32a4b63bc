#!/bin/bash
# kretox-capture.exe under Wine: the same run gives the same bytes as the Linux build
# (trace, sound and pictures), into folders and files with non-ASCII names; files are
# replaced, told apart and refused as on Linux; Ctrl+C ends a run and leaves nothing;
# --video without an ffmpeg.exe says so, and with one runs it as on Linux.
# Usage: capture_under_wine.sh WINDOWS_FOLDER LINUX_CAPTURE
folder=$(realpath "$1")
linux=$(realpath "$2")
exe=$folder/kretox-capture.exe
here=$(cd "$(dirname "$0")" && pwd)
source "$here/headless_wine.sh"
cd "$work" || exit 1

windows() {   # ARGS...: kretox-capture.exe, its output in out/err, its exit code in code
    timeout -k 5 120 wine "$exe" "$@" >"$work/out" 2>"$work/err"
    code=$?
}
credit="Intro by: Jalvin Morrek of Kretox * Version 1.3"

# ---- the same run on both systems, the Windows one into 'dé¡' (written as its UTF-8
# bytes: $'\u..' would need a UTF-8 locale)
named=$'d\xc3\xa9\xc2\xa1'
mkdir "$named" linux
run=(--keys F4@0,SPACE@1700)
"$linux" "${run[@]}" --trace linux/trace --wav linux/sound.wav >linux/out 2>linux/err ||
    fail "the Linux capture failed: $(cat linux/err)"
windows "${run[@]}" --trace "$named/trace" --wav "$named/sound ${named}.wav"
[ "$code" = 0 ] || fail "the run: exit code $code; standard error: $(head -c 600 err)"
[ "$(cat out)" = "$credit" ] || fail "the run: standard output '$(cat out)', expected the credit line"
for pair in "trace:trace" "sound.wav:sound ${named}.wav"; do
    a=linux/${pair%%:*} b=$named/${pair#*:}
    if cmp -s "$a" "$b"; then
        echo "same bytes: $(sha256sum "$a" | cut -c1-16)... $(stat -c %s "$a") bytes (${pair%%:*})"
    else
        fail "${pair%%:*} differs from the Linux build's: $(sha256sum "$a" "$b" 2>&1 | tr '\n' ' ')"
    fi
done

# ---- pictures: the PNG series of a short run, file by file
run=(--keys F4@0,SPACE@300)
"$linux" "${run[@]}" --png linux/frames >/dev/null 2>linux/err || fail "the Linux series failed: $(cat linux/err)"
windows "${run[@]}" --png "$named/frames"
[ "$code" = 0 ] || fail "the series: exit code $code; standard error: $(head -c 600 err)"
diff -r -q linux/frames "$named/frames" >diff.txt || fail "the PNG series differs: $(head -n 5 diff.txt)"
[ "$(ls linux/frames | wc -l)" -gt 300 ] || fail "the Linux series has only $(ls linux/frames | wc -l) frames"

# ---- outputs that exist are replaced; two that exist are two files; one file twice is refused
echo old >"$named/trace"
echo old >other
windows "${run[@]}" --trace "$named/trace" --wav other
[ "$code" = 0 ] || fail "replacing two files: exit code $code; standard error: $(head -c 600 err)"
head -n 1 "$named/trace" | grep -q '^kretox-trace ' || fail "the trace was not replaced: $(head -c 80 "$named/trace")"
[ "$(head -c 4 other)" = RIFF ] || fail "the WAV was not replaced"
ls -A "$named" | grep -q partial && fail "temporary files left: $(ls -A "$named")"
windows "${run[@]}" --trace "$named/trace" --wav "$named/./trace"
[ "$code" = 2 ] && grep -q "are the same file" err ||
    fail "one file as two outputs: exit code $code; standard error: $(head -c 600 err)"
windows "${run[@]}" --trace new --wav ./new
[ "$code" = 2 ] && grep -q "are the same file" err ||
    fail "one new file as two outputs: exit code $code; standard error: $(head -c 600 err)"
[ -e new ] && fail "the refused capture left 'new'"

# ---- Ctrl+C (SIGINT, which Wine gives the program as the console's Ctrl+C) in a long
# run: it ends as on Linux, with nothing of it left
timeout -k 5 120 wine "$exe" --keys F4@0,SPACE@400000 --png interrupted >out 2>err &
pid=$!
for _ in $(seq 200); do compgen -G 'interrupted/.frames.partial-*' >/dev/null && break; sleep 0.1; done
sleep 1
pkill -INT -P "$pid"
wait "$pid"
code=$?
[ "$code" = 130 ] && [ "$(cat err)" = "kretox-capture: ended by Interrupt" ] ||
    fail "Ctrl+C: exit code $code; standard error: $(head -c 600 err)"
[ -e interrupted ] && fail "Ctrl+C left: $(ls -A interrupted | head -n 3)"

# ---- video without an ffmpeg.exe (Wine's PATH is Windows' own, which has none)
windows "${run[@]}" --video v.mp4
[ "$code" = 2 ] && grep -q "needs the ffmpeg program, which is not on PATH" err ||
    fail "--video without ffmpeg: exit code $code; standard error: $(head -c 600 err)"

# ---- video through an ffmpeg.exe in the current folder (a stand-in: the pictures are
# counted, the arguments kept): the chunks' pictures come whole through their pipes, and
# the joined file is the one asked for, its name's space and characters kept
x86_64-w64-mingw32-gcc-posix -static -O1 -o ffmpeg.exe "$here/fake_ffmpeg.c" ||
    fail "cannot build the stand-in ffmpeg.exe"
video="the video ${named}.mp4"
KX_FAKE_FFMPEG_LOG=counts windows "${run[@]}" --video "$video"
[ "$code" = 0 ] || fail "--video: exit code $code; standard error: $(head -c 600 err)"
frame_bytes=$((640 * 400 * 3))
chunks=$(wc -l <counts 2>/dev/null || echo 0)
total=$(awk '{ t += $1 } END { print t + 0 }' counts 2>/dev/null)
[ "$chunks" -ge 2 ] && [ $((total % frame_bytes)) = 0 ] && [ "$total" -ge $((300 * frame_bytes)) ] ||
    fail "--video: $chunks chunks of $(tr '\n' ' ' <counts 2>/dev/null) bytes, not whole frames of $frame_bytes bytes"
grep -qx concat "$video" && [ "$(tail -n 1 "$video")" != "$video" ] ||
    fail "--video: the file is not the joined one: $(head -c 300 "$video" 2>/dev/null)"
ls -A | grep -q '^\.the video' && fail "--video left its working files: $(ls -A | grep '^\.the video')"
KX_FAKE_FFMPEG_FAILS=1 windows "${run[@]}" --video failed.mp4
[ "$code" = 2 ] && grep -q "ffmpeg failed with exit code 3 (it said: the fake ffmpeg fails as asked)" err ||
    fail "a failing ffmpeg: exit code $code; standard error: $(head -c 600 err)"
ls -A | grep -q 'failed\|chunk' && fail "a failing ffmpeg left: $(ls -A | grep 'failed\|chunk')"

[ "$failures" = 0 ] && echo "kretox-capture.exe under Wine: all passed"
exit $((failures > 0))
