#!/usr/bin/python3
"""Each video format kretox-capture writes, probed by ffprobe against what the README
and the help promise: the codecs the extension names, 1280x960 (or 320x200 with
--aspect 1:1), one picture per displayed frame at the CRT's 70.086 a second (a GIF at
50), as long as the run, its sound beside it, and pictures as the screen showed them:
the lossless formats exactly, the others within a bound on the luma's PSNR that the
encoders' quality settings decide.

usage: video_streams.py KRETOX-CAPTURE MODULE
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

FRAMES_PER_SECOND = 25175000 / (800 * 449)   # the CRT's dot clock over dots a frame
GIF_FRAMES_PER_SECOND = 50                   # whole hundredths, which viewers keep as given
# Against the screen enlarged by whole pixels and converted to the same 4:2:0 YUV: the
# luma's loss is the encoder's own. At 1280x960, H.264 at CRF 18 keeps 49 dB and VP9 at
# CRF 30 45 dB on the show; at 320x200, where every pixel is detail, H.264 keeps 35 dB. A
# CRF five steps coarser loses about 3 dB.
LUMA_PSNR_AT_LEAST = {("h264", "1280x960"): 47.0, ("vp9", "1280x960"): 43.0, ("h264", "320x200"): 33.0}
# Each picture on the CRT's time line, to a millisecond (Matroska's timestamps are whole
# ones; an APNG's delays, in 16-bit fractions, come 2 us a frame short).
TIME_LINE_TOLERANCE_S = 0.001
BEYOND_PICTURES_S = 0.05     # the file past its pictures: the last frame of sound

# extension: (video codec, sound codec or None, seconds recorded, frames compared)
FORMATS = {
    ".mp4": ("h264", "aac", 4, [100, 260]),   # in two chunks of 250 frames, joined
    ".mkv": ("h264", "aac", 1, [35]),
    ".mov": ("h264", "aac", 1, [35]),
    ".webm": ("vp9", "opus", 4, [100, 260]),
    ".gif": ("gif", None, 1, [35]),
    ".apng": ("apng", None, 1, [35]),
}


def run(*command, **options):
    return subprocess.run(command, check=True, capture_output=True, text=True, **options).stdout


def probe(path, *what):
    return json.loads(run("ffprobe", "-v", "error", "-of", "json", *what, path))


def video_frames(path):
    """The pictures' times in seconds, in order."""
    packets = probe(path, "-select_streams", "v", "-show_entries", "packet=pts_time")["packets"]
    return sorted(float(p["pts_time"]) for p in packets)


def psnr(video, frame, reference, space):
    """PSNR of picture `frame` of `video` against the reference picture, in `space`."""
    said = subprocess.run(
        ["ffmpeg", "-nostats", "-i", video, "-i", reference, "-lavfi",
         f"[0:v]select=eq(n\\,{frame}),format={space}[a];[1:v]format={space}[b];[a][b]psnr",
         "-frames:v", "1", "-f", "null", "-"], capture_output=True, text=True).stderr
    found = re.search(r"PSNR (\w):(\S+)", said)
    if found is None:
        raise RuntimeError(f"no PSNR for frame {frame} of {video}: {said[-300:]}")
    return float(found.group(2))


class Check:
    def __init__(self):
        self.failures = []

    def that(self, holds, message):
        if not holds:
            self.failures.append(message)
            print("FAIL:", message)


def shown_frame(capture, module, work, frame, size):
    """The screen at `frame`, enlarged by whole pixels to `size` by ffmpeg."""
    small = f"{work}/shown-{frame}.png"
    run(capture, "--frames", str(frame + 2), "--aspect", "1:1", "--screenshot", f"{frame}:{small}", module)
    big = f"{work}/shown-{frame}-{size}.png"
    run("ffmpeg", "-v", "error", "-y", "-i", small, "-vf", f"scale={size.replace('x', ':')}:flags=neighbor",
        "-pix_fmt", "rgb24", big)
    return big


def check_format(check, capture, module, work, extension, aspect="4:3"):
    video_codec, sound_codec, seconds, compared = FORMATS[extension]
    size = "1280x960" if aspect == "4:3" else "320x200"
    name = f"{extension} ({aspect})"
    path, trace = f"{work}/video{extension}", f"{work}/trace.txt"
    run(capture, "--seconds", str(seconds), "--aspect", aspect, "--video", path, "--trace", trace, module)
    displayed = sum(1 for line in open(trace) if line.startswith("frame "))
    streams = probe(path, "-show_entries", "stream=codec_type,codec_name,width,height,pix_fmt,profile")["streams"]
    video = [s for s in streams if s["codec_type"] == "video"]
    sound = [s for s in streams if s["codec_type"] == "audio"]
    check.that(len(video) == 1 and video[0]["codec_name"] == video_codec,
               f"{name}: video streams {[s['codec_name'] for s in video]}, expected one {video_codec}")
    check.that([s["codec_name"] for s in sound] == ([sound_codec] if sound_codec else []),
               f"{name}: sound streams {[s['codec_name'] for s in sound]}, expected {sound_codec or 'none'}")
    if not video:
        return
    picture = video[0]
    check.that(f"{picture['width']}x{picture['height']}" == size,
               f"{name}: {picture['width']}x{picture['height']}, expected {size}")
    lossy = video_codec not in ("gif", "apng")
    if lossy:
        # 4:2:0, the one pixel format every player and browser takes.
        check.that(picture.get("pix_fmt") == "yuv420p", f"{name}: pixel format {picture.get('pix_fmt')}, expected yuv420p")

    times = video_frames(path)
    rate = FRAMES_PER_SECOND if video_codec != "gif" else GIF_FRAMES_PER_SECOND
    expected = displayed if video_codec != "gif" else round(displayed / FRAMES_PER_SECOND * rate)
    check.that(abs(len(times) - expected) <= (0 if video_codec != "gif" else 1),
               f"{name}: {len(times)} pictures, expected {expected} ({displayed} frames displayed)")
    if times:
        off, worst = max((abs(t - times[0] - k / rate), k) for k, t in enumerate(times))
        check.that(off <= TIME_LINE_TOLERANCE_S,
                   f"{name}: picture {worst} comes {off * 1000:.2f} ms off its place at {rate:.4f} a second")
    duration = times[-1] - times[0] + 1 / rate if times else 0
    check.that(abs(duration - displayed / FRAMES_PER_SECOND) <= 1.5 / rate,
               f"{name}: the pictures last {duration:.4f} s, the run's {displayed} frames "
               f"{displayed / FRAMES_PER_SECOND:.4f} s")
    whole = probe(path, "-show_entries", "format=duration")["format"].get("duration")
    if whole is not None:   # an APNG holds none
        check.that(abs(float(whole) - duration) <= BEYOND_PICTURES_S,
                   f"{name}: the file lasts {float(whole):.3f} s, its pictures {duration:.3f} s")
    print(f"{name}: {video_codec}/{sound_codec}, {size}, {len(times)} pictures over {duration:.4f} s "
          f"({displayed} frames displayed)")

    for frame in compared:
        picture_number = frame if video_codec != "gif" else round(frame / FRAMES_PER_SECOND * rate)
        reference = shown_frame(capture, module, work, frame, size)
        if lossy:
            got, bound = psnr(path, picture_number, reference, "yuv420p"), LUMA_PSNR_AT_LEAST[video_codec, size]
            print(f"  frame {frame}: luma PSNR {got:.2f} dB")
            check.that(got >= bound, f"{name}: frame {frame}'s luma PSNR {got:.2f} dB, below {bound} dB")
        else:
            got = psnr(path, picture_number, reference, "rgb24")
            print(f"  frame {frame} (picture {picture_number}): PSNR {got}")
            check.that(got == float("inf"), f"{name}: picture {picture_number} is not frame {frame} as shown "
                                            f"(PSNR {got:.2f} dB; a lossless format keeps it exactly)")


def main():
    capture, module = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
    work = tempfile.mkdtemp(prefix="kx-video-streams-")
    check = Check()
    try:
        for extension in FORMATS:
            check_format(check, capture, module, work, extension)
        check_format(check, capture, module, work, ".mkv", aspect="1:1")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if check.failures else 0


if __name__ == "__main__":
    sys.exit(main())
