"""kretox-capture --palette: a row per displayed frame, each the DAC that frame showed,
as the trace of the same run tells it (the loads made before the frame began), for the
frames of mode 13h (text mode's colours are the BIOS's, which the trace does not give).

usage: /usr/bin/python3 palette_strip_test.py KRETOX_CAPTURE"""
import os
import shutil
import subprocess
import sys
import tempfile

KEYS = 'F4@20,SPACE@400'   # the menu, the fade-in, a page change at pass 151, the fade-out


def widen(component):
    return ((component & 0x3F) << 2) | ((component & 0x3F) >> 4)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    scratch = tempfile.mkdtemp(prefix='kretox-palette-test-')
    try:
        strip, trace = (os.path.join(scratch, n) for n in ('strip.png', 'trace.txt'))
        subprocess.run([sys.argv[1], '--keys', KEYS, '--palette', strip, '--trace', trace], check=True,
                       stdout=subprocess.DEVNULL)
        size = subprocess.run(['identify', '-format', '%w %h', strip], check=True, stdout=subprocess.PIPE, text=True)
        width, height = map(int, size.stdout.split())
        rgb = subprocess.run(['convert', strip, '-alpha', 'off', '-depth', '8', 'rgb:-'], check=True,
                             stdout=subprocess.PIPE).stdout
        with open(trace) as f:
            lines = [line.split() for line in f]
        frames = [(int(line[1]), line[2]) for line in lines if line[0] == 'frame']
        loads = [(int(line[1]), int(line[2]), bytes.fromhex(line[4])) for line in lines if line[0] == 'load']
        problems = []
        if (width, height) != (256, len(frames)):
            problems.append('the strip is %dx%d, not 256 wide and a row for each of the %d frames'
                            % (width, height, len(frames)))
        dac, next_load, compared = bytearray(768), 0, 0
        for row, (frame, mode) in enumerate(frames[:height]):
            while next_load < len(loads) and loads[next_load][0] < frame:
                _, first, data = loads[next_load]
                dac[3 * first:3 * first + len(data)] = data
                next_load += 1
            if mode != '13':
                continue   # text mode's colours, set by the BIOS, which the trace does not give
            compared += 1
            if bytes(rgb[768 * row:768 * row + 768]) != bytes(widen(c) for c in dac):
                problems.append('row %d is not the DAC frame %d showed' % (row, frame))
                break
        changed = sum(rgb[768 * r:768 * r + 768] != rgb[768 * (r + 1):768 * (r + 2)] for r in range(height - 1))
        if compared < len(frames) // 2:
            problems.append('only %d rows could be held against the trace' % compared)
        if changed < 300:
            problems.append('only %d rows differ from the next: the show moves its colours every frame' % changed)
        for problem in problems:
            print('FAILED  ' + problem)
        if not problems:
            print('ok      %d rows, %d held against the trace, each the DAC its frame showed (%d changed from the'
                  ' one before)' % (height, compared, changed))
        return 1 if problems else 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
