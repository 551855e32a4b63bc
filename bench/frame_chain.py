#!/usr/bin/python3
"""Where the show's frames are held up on their way to the screen, from one run of
bench/window_present.sh with LOGS set and kx_intro_timeline as the program:

    LOGS=/tmp/logs bench/window_present.sh build/default/kx_intro_timeline 60 1 4
    bench/frame_chain.py /tmp/logs/run1

or kx_intro_retrace60 through GL, whose presents wait for the virtual X server's
feigned 60 Hz retrace, so that one frame in about seven is never taken, evenly:

    SDL_RENDER_DRIVER=opengl LOGS=/tmp/logs bench/window_present.sh build/default/kx_intro_retrace60 30 1

RUN.timeline holds the moments the program kept (bench/frame_timeline.cpp), RUN.watch
when the X server took each picture (bench/present_watch.c). Only the show is counted:
the frames posted between the watcher's third and fourth marks.

Printed: how late after its start each frame was posted by the PC, taken by the
window, drawn and sent (median, 99th percentile, longest); frames whose colours repeat
the frame before (the show changes them every frame, so each is a retrace shown late);
frames the window never took, and how many frames lie from one to the next; and, for
each frame the X server took within 2 ms of the one before or not at all, the first
link of the chain at which it already followed its predecessor within 2 ms (or had
gone missing)."""
import collections
import sys

PERIOD_NS = 800 * 449 / 25175000 * 1e9
DOTS_PER_US = 25.175
BUNCHED_NS = 2e6   # the watcher's rule: pictures within 2 ms are one
MODE_GRAPHICS = 0x13


def read_timeline(path):
    posted, moments = {}, {'taken': {}, 'drawn': {}, 'sent': {}}
    with open(path) as f:
        for line in f:
            words = line.split()
            frame, nanos, late = int(words[1]), int(words[2]), int(words[3])
            if words[0] == 'posted':
                posted[frame] = (nanos, late, int(words[4]), words[5])
            else:
                moments[words[0]].setdefault(frame, (nanos, late))
    return posted, moments


def read_watch(path):
    marks, presents = [], []
    with open(path) as f:
        for line in f:
            words = line.split()
            if words[0] == 'mark':
                marks.append(int(words[1]))
            elif words[0] == 'present':
                presents.append(int(words[2]) * 1e6)   # the X server's ms, on the monotonic clock
    return marks, presents


def spread(values):
    if not values:
        return 'none'
    values = sorted(values)
    pick = lambda share: values[min(len(values) - 1, int(share * len(values)))]
    return 'median %7.1f  99%% %7.1f  longest %8.1f' % (pick(0.5), pick(0.99), values[-1])


def main(run):
    posted, moments = read_timeline(run + '.timeline')
    marks, presents = read_watch(run + '.watch')
    begin, end = marks[2], marks[3]
    show = sorted(f for f, (ns, _, mode, _) in posted.items() if begin <= ns <= end and mode == MODE_GRAPHICS)
    first, last = show[0], show[-1]
    print('show frames %d to %d: %d posted, %d never posted' % (first, last, len(show), last - first + 1 - len(show)))
    print('late after the frame start, in us:')
    print('  posted by the PC    %s' % spread([posted[f][1] / DOTS_PER_US for f in show]))
    for what in ('taken', 'drawn', 'sent'):
        late = [moments[what][f][1] / DOTS_PER_US for f in show if f in moments[what]]
        print('  %-19s %s' % (what + ' by the window', spread(late)))

    repeats = [f for f in show if f - 1 in posted and posted[f][3] == posted[f - 1][3]]
    print('frames whose colours repeat the frame before: %d %s' % (len(repeats), repeats[:12]))
    untaken = [f for f in show if f not in moments['taken']]
    print('frames posted but never taken by the window: %d %s' % (len(untaken), untaken[:12]))
    # Dropped evenly (a display at another rate): the frames between one drop and the
    # next take at most two neighbouring values.
    gaps = collections.Counter(b - a for a, b in zip(untaken, untaken[1:]))
    print('  frames from one never taken to the next: %s' %
          (', '.join('%d (%d times)' % (gap, n) for gap, n in sorted(gaps.items())) or 'none'))

    # A sent frame's picture is the X server's between its drawing and the send's
    # return (the send waits for the server), its times truncated to milliseconds.
    shown = [p for p in presents if begin <= p <= end]
    at_server, k = {}, 0
    for f in show:
        if f not in moments['sent'] or f not in moments['drawn']:
            continue
        drawn, sent = moments['drawn'][f][0] - 1e6, moments['sent'][f][0]
        while k < len(shown) and shown[k] < drawn:
            k += 1
        j = k
        while j < len(shown) and shown[j] <= sent:
            j += 1
        if j > k:
            at_server[f] = shown[j - 1]
    links = [('posted', lambda f: posted[f][0] if f in posted else None)]
    for what in ('taken', 'drawn', 'sent'):
        links.append((what, lambda f, w=what: moments[w].get(f, (None,))[0]))
    links.append(('X server', lambda f: at_server.get(f)))
    blamed = {'colours repeated': 0}
    blamed.update({name: 0 for name, _ in links})
    for f in range(first + 1, last + 1):
        x, before = at_server.get(f), at_server.get(f - 1)
        if x is not None and before is not None and x - before >= BUNCHED_NS and x != before:
            continue
        if f in repeats:   # the same picture as the frame before: the window draws nothing
            blamed['colours repeated'] += 1
            continue
        for name, at in links:
            a, b, g = at(f), None, f - 1
            while b is None and g >= first:   # the last frame before that got this far
                b, g = at(g), g - 1
            if a is None or (b is not None and a - b < BUNCHED_NS):
                blamed[name] += 1
                break
    print('frames the X server took with the one before or not at all, by the first link that bunched them:')
    print('  ' + ', '.join('%s %d' % (name, count) for name, count in blamed.items()))
    print('pictures the X server took in the show: %d, for %d CRT frames' % (len(shown), last - first + 1))


if __name__ == '__main__':
    main(sys.argv[1])
