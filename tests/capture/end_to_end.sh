#!/bin/bash
# kretox-capture as a user runs it, on the intro itself: usage, refusals, the same
# bytes from the same call, the skip path, ending by a signal, and a video with both
# streams.
# Usage: end_to_end.sh CAPTURE PYTHON
capture=$1
python=$2
source "$(dirname "$0")/../checks.sh"

# --help prints the usage and succeeds.
"$capture" --help >help.txt 2>&1 || fail "--help exit code $?"
grep -q '^Usage: kretox-capture' help.txt || fail "--help printed no usage"

# A bad option: exit 2, one line on standard error, nothing on standard output.
"$capture" --sound F12 >out.txt 2>err.txt
[ $? -eq 2 ] || fail "bad option did not exit 2"
[ "$(wc -l <err.txt)" -eq 1 ] || fail "bad option: not one line: $(cat err.txt)"
[ -s out.txt ] && fail "bad option wrote to standard output"

# The same call twice gives the same trace and WAV bytes, and ends like the intro.
for run in 1 2; do
    mkdir "run$run"
    "$capture" --seconds 4 --trace "run$run/t.txt" --wav "run$run/s.wav" >"run$run/out.txt" 2>"run$run/err.txt"
    code=$?
    [ $code -eq 0 ] || fail "capture run $run exit $code: $(cat "run$run/err.txt")"
done
cmp -s run1/t.txt run2/t.txt || fail "two runs gave different traces"
cmp -s run1/s.wav run2/s.wav || fail "two runs gave different WAVs"
[ "$(tail -n 1 run1/t.txt)" = "exit 0" ] || fail "trace does not end in 'exit 0'"
[ "$(head -n 1 run1/t.txt)" = "kretox-trace 1" ] || fail "trace has no header"
grep -q '^frame 0 03 [0-9a-f]\{8\}$' run1/t.txt || fail "trace has no text frame 0"
grep -q '^load [0-9]* 0 255 [0-9a-f]\{1530\}$' run1/t.txt || fail "trace has no palette upload"
grep -qx 'Intro by: Jalvin Morrek of Kretox \* Version 1.3' run1/out.txt || fail "no credit line: $(cat run1/out.txt)"
[ "$(head -c 4 run1/s.wav)" = "RIFF" ] || fail "the WAV has no RIFF header"
[ "$(stat -c %s run1/s.wav)" -gt 100000 ] || fail "the WAV holds almost no sound"

# Names from outside reach the terminal escaped: a module name and an option that would
# clear the screen and retitle the window, and split the line, give one line each.
name=$(printf '\033[2J\033]0;TITLE\007X\nY')
"$capture" --seconds 1 "$name" >/dev/null 2>module-err.txt
"$capture" "--bogus$name" >/dev/null 2>option-err.txt
for err in module-err.txt option-err.txt; do
    grep -q $'[\033\007]' "$err" && fail "$err: a control character reached standard error"
    [ "$(wc -l <"$err")" -eq 1 ] || fail "$err: not one line: $(cat -v "$err")"
    grep -qF '\x1B[2J\x1B]0;TITLE\x07X\x0AY' "$err" || fail "$err: the name is not shown escaped: $(cat -v "$err")"
done

# The skip key: exit 1 and the two lines.
"$capture" --sound PLUS >skip.txt 2>&1
[ $? -eq 1 ] || fail "PLUS did not exit 1"
grep -qx 'Intro skipped !!!' skip.txt || fail "PLUS did not print the skip line: $(cat skip.txt)"

# A script that runs out while the intro waits for a key: exit 2, no file left.
"$capture" --keys 'x@0' --trace short.txt >/dev/null 2>err.txt
[ $? -eq 2 ] || fail "exhausted script did not exit 2"
[ -e short.txt ] && fail "exhausted script left its trace"
[ "$(ls -A | grep -c '^\.')" -eq 0 ] || fail "temporary files left: $(ls -A)"

# A FIFO as the module is refused at once, in one line, as a missing module is; the
# show runs silent.
mkfifo fifo.mod
timeout -s KILL 20 "$capture" --seconds 1 --wav fifo.wav fifo.mod >/dev/null 2>err.txt
code=$?
[ $code -eq 0 ] || fail "a FIFO as the module: exit $code"
[ "$(cat err.txt)" = "music: fifo.mod: not a regular file; playing no music" ] ||
    fail "a FIFO as the module: said '$(cat err.txt)'"
rm -f fifo.mod fifo.wav

# Ctrl+C, kill or a closed terminal during a run: the run stops, exit 128 + the
# signal's number, and neither the files nor the folder made for them are left.
for signal in INT TERM HUP; do
    "$capture" --seconds 600 --png frames --trace sig.txt >/dev/null 2>err.txt &
    pid=$!
    for _ in $(seq 100); do
        [ -n "$(ls -A frames 2>/dev/null)" ] && break
        sleep 0.1
    done
    kill -"$signal" "$pid"
    wait "$pid"
    code=$?
    expected=$((128 + $(kill -l "$signal")))
    [ $code -eq $expected ] || fail "SIG$signal: exit $code, not $expected: $(cat err.txt)"
    grep -q "ended by" err.txt || fail "SIG$signal: not said: $(cat err.txt)"
    [ -e frames ] || [ -e sig.txt ] && fail "SIG$signal left files: $(ls -A)"
    [ "$(ls -A | grep -c '^\.')" -eq 0 ] || fail "SIG$signal left temporary files: $(ls -A)"
done

# No ffmpeg on PATH: said before anything runs, exit 2, no file.
PATH=/nonexistent "$capture" --seconds 1 --video none.mp4 --trace none.txt >/dev/null 2>err.txt
[ $? -eq 2 ] || fail "missing ffmpeg did not exit 2"
grep -q ffmpeg err.txt || fail "missing ffmpeg not named: $(cat err.txt)"
[ -e none.mp4 ] || [ -e none.txt ] && fail "missing ffmpeg left a file"

# What ffmpeg is given for a video, kept by a stand-in: the pictures at the CRT's own
# frame rate, 25175000 dots a second over 800 x 449 a frame, not a rounded one (which
# would drift from the sound); and the sound as the line made it (the --wav file's
# samples), silent until the line opened, and as long as the frames at that rate.
mkdir given
cat >given/ffmpeg <<'FAKE'
#!/bin/sh
for last; do :; done
case " $* " in
*" -nostdin "*)   # the sound pass: its second input is the sound
    inputs=0
    next=
    for arg; do
        [ "$next" = input ] && inputs=$((inputs + 1)) && [ $inputs -eq 2 ] && cp "$arg" "$GIVEN/sound.wav"
        next=
        [ "$arg" = -i ] && next=input
    done
    : >"$last" ;;
*) echo "$*" >"$GIVEN/pictures-args"; wc -c >"$last" ;;
esac
FAKE
chmod +x given/ffmpeg
GIVEN=$work/given PATH="$work/given:$PATH" "$capture" --keys F4@0,SPACE@300 --video given.mp4 --wav given.wav \
    --trace given.txt >/dev/null 2>err.txt || fail "video with a stand-in ffmpeg: $(cat err.txt)"
grep -q -- " -framerate 25175000/359200 " given/pictures-args ||
    fail "the pictures' rate: $(grep -o -- ' -framerate [^ ]*' given/pictures-args)"
"$python" -B - given.txt given.wav given/sound.wav <<'CHECK' || fail "the video's sound is not the line's on the show's time line"
import sys, wave
trace, line_wav, video_wav = sys.argv[1:]
frames = sum(1 for text in open(trace) if text.startswith("frame "))
def samples(path):
    with wave.open(path) as w:
        return w.getframerate(), w.readframes(w.getnframes())
rate, line = samples(line_wav)
video_rate, video = samples(video_wav)
expected = frames * 800 * 449 * rate // 25175000   # whole samples in the frames' time
lead = video.find(line)
problems = []
if video_rate != rate: problems.append("rate %d, not %d" % (video_rate, rate))
if len(video) != 2 * expected: problems.append("%d samples, not %d" % (len(video) // 2, expected))
if not line or lead < 0: problems.append("the line's samples are not in it")
elif video[:lead].strip(b"\0") or video[lead + len(line):].strip(b"\0"): problems.append("sound beside the line's")
for problem in problems: print("video sound:", problem)
sys.exit(1 if problems else 0)
CHECK

# A video with pictures and sound, as long as the run; long enough to be encoded in
# several pieces (250 frames each), which join on the CRT's time line, each picture
# where it belongs.
if command -v ffprobe >/dev/null; then
    "$capture" --seconds 8 --video v.mp4 --trace v.txt --screenshot 260:v260.png >/dev/null 2>err.txt ||
        fail "video capture: $(cat err.txt)"
    steps=$(ffprobe -v error -select_streams v -show_entries packet=pts -of csv=p=0 v.mp4 | sort -n |
        awk 'NR > 1 { print $1 - last } { last = $1 }' | sort -u | tr '\n' ' ')
    timebase=$(ffprobe -v error -select_streams v -show_entries stream=time_base -of csv=p=0 v.mp4)
    # One frame is 800 x 449 dots of 25175000 a second: 1796/125875 s.
    [ "$timebase" = "1/125875" ] && [ "$steps" = "1796 " ] ||
        fail "video frames are not one CRT frame apart: time base $timebase, steps $steps"
    ffmpeg -v error -i v.mp4 -vf "select=eq(n\,260)" -frames:v 1 -pix_fmt rgb24 -f rawvideo v260.rgb &&
        ffmpeg -v error -i v260.png -pix_fmt rgb24 -f rawvideo v260-still.rgb ||
        fail "cannot read frame 260 of the video"
    "$python" -B - v260.rgb v260-still.rgb <<'CHECK' || fail "frame 260 of the video is not the frame shown then"
import sys
video, still = (open(path, "rb").read() for path in sys.argv[1:])
near = sum(1 for i in range(0, len(still), 3) if max(abs(video[i + c] - still[i + c]) for c in range(3)) <= 24)
print("frame 260: %.1f %% of the pixels as the screenshot" % (100 * near / (len(still) // 3)))
sys.exit(len(video) != len(still) or near < 0.8 * len(still) // 3)
CHECK
    streams=$(ffprobe -v error -show_entries stream=codec_type -of csv=p=0 v.mp4 | sort | tr '\n' ' ')
    [ "$streams" = "audio video " ] || fail "video streams: '$streams'"
    frames=$(grep -c '^frame ' v.txt)
    duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 v.mp4)
    awk -v d="$duration" -v f="$frames" 'BEGIN { e = f / 70.086; exit !(d > e - 0.1 && d < e + 0.1) }' ||
        fail "video lasts $duration s for $frames frames"
    size=$(ffprobe -v error -select_streams v -show_entries stream=width,height -of csv=p=0 v.mp4)
    [ "$size" = "1280,960" ] || fail "video size $size"
    # The same call gives the same video, whatever the container.
    cmp -s <("$capture" --seconds 8 --video same.mp4 >/dev/null 2>err.txt && cat same.mp4) v.mp4 ||
        fail "two runs gave different videos of several pieces"
    for format in mp4 mkv webm; do
        for run in 1 2; do
            "$capture" --seconds 1 --video "same$run.$format" >/dev/null 2>err.txt ||
                fail "$format video: $(cat err.txt)"
        done
        cmp -s "same1.$format" "same2.$format" || fail "two runs gave different .$format videos"
    done
fi

finish "all capture checks passed"
