"""The web page's figures, in Debian's Chromium, headless, on a server on 127.0.0.1:

- weight: every byte the page loads, together, as the page's own server sent it
  (compressed where the browser takes it);
- start to menu: from the page's navigation to the first picture of the menu on the
  canvas (the page's own figure, performance.now()), over fresh browsers; and the same
  on a slow line (1.4 Mbit/s, 150 ms) from a host name that is not this machine's;
- during the show with music (F4): the main thread's busy time per CRT frame, both as
  the page counts its own work and as the CPU time of the renderer's main thread
  (/proc), which holds everything Chromium does there for the page (script, style,
  paint, commit); beside it the same for a page that only puts a new 320x200 picture
  on a canvas with each animation frame, which is what Chromium itself spends on any
  such page here (headless, software compositing); the pacing of the animation frames: the
  CRT frames they showed, the mean period between them, the frames dropped at the
  browser's refresh rate, how evenly (refreshes between two drops), any two in a row;
  retraces the PC slept through; the samples the sound worklet had to leave silent.

usage: /usr/bin/python3 bench/web_page.py [PAGE_FOLDER [SHOW_SECONDS [START_RUNS]]]
       (defaults: build/web, 60, 5)"""
import glob
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
from chromium import Browser, QuietHandler, StaticServer, stop_on_terminate  # noqa: E402

FRAME_HZ = 25175000 / (800 * 449)
CPU_SECONDS = 20

# A page that puts a new picture on a canvas of the intro's size and place with each
# animation frame, and does nothing else.
CANVAS_ONLY = """<!doctype html><html><head><link rel="icon" href="data:,"></head>
<body style="margin:0;background:#000">
<canvas id=c width=320 height=200 style="position:absolute;inset:0;margin:auto;
 width:min(100vw, calc(100vh * 4 / 3));aspect-ratio:4/3;image-rendering:pixelated"></canvas>
<script>
const context = document.getElementById('c').getContext('2d', {alpha: false});
const picture = new ImageData(320, 200), pixels = new Uint32Array(picture.data.buffer);
let n = 0;
window.kretox = {canvasText: () => 'Press F1-F10'};
(function draw() {
  requestAnimationFrame(draw);
  pixels.fill(0xff000000 | (++n * 2654435761 >>> 8));
  context.putImageData(picture, 0, 0);
})();
</script></body></html>
"""


class CountingServer(StaticServer):
    """A static server that keeps the size of every file it sends."""

    def __init__(self, folder):
        sent = self.sent = {}

        class Counting(QuietHandler):
            def sent(self, name, size):
                sent['/' + name] = size

        super().__init__(folder, Counting)


def start_page(browser, server):
    started = time.monotonic()
    browser.page('Page.navigate', url=server.url)
    browser.wait_for("window.kretox && kretox.canvasText().includes('Press F1-F10')")
    return time.monotonic() - started


# A slow line: 1.4 Mbit/s each way, 150 ms each way (DevTools' network emulation).
SLOW_LINE = {'offline': False, 'latency': 150, 'downloadThroughput': 1400000 / 8, 'uploadThroughput': 1400000 / 8}
# A host name that is not this machine's, so that the browser treats the page as from
# any plain HTTP site (it then takes gzip, not brotli).
ELSEWHERE = ['--host-resolver-rules=MAP kretox.test 127.0.0.1']


def start_to_menu(folder, runs, slow=False):
    figures = []
    for _ in range(runs):
        server, browser = StaticServer(folder), Browser(flags=ELSEWHERE if slow else ())
        try:
            if slow:
                browser.page('Network.enable')
                browser.page('Network.emulateNetworkConditions', **SLOW_LINE)
                server.url = 'http://kretox.test:%d/' % server.port
            start_page(browser, server)
            figures.append(browser.evaluate('kretox.figures().menuShownMs'))
        finally:
            browser.close()
            server.close()
    return figures


def main_thread_seconds(browser):
    """CPU seconds so far of the page's renderer main thread (the first thread of the
    renderer process that has done work; Chromium keeps a spare one idle), from /proc."""
    busiest = 0.0
    for folder in glob.glob('/proc/[0-9]*'):
        try:
            with open(folder + '/cmdline') as f:
                arguments = f.read().split('\0')
            if not any('--type=renderer' in a for a in arguments) or not any(browser.profile in a for a in arguments):
                continue
            with open('%s/task/%s/stat' % (folder, os.path.basename(folder))) as f:
                fields = f.read().rsplit(')', 1)[1].split()
        except OSError:
            continue
        busiest = max(busiest, (int(fields[11]) + int(fields[12])) / os.sysconf('SC_CLK_TCK'))
    return busiest


def main_thread_ms_per_frame(browser, seconds):
    before = main_thread_seconds(browser)
    time.sleep(seconds)
    return (main_thread_seconds(browser) - before) * 1000 / (seconds * FRAME_HZ)


def canvas_only_ms_per_frame(seconds):
    folder = tempfile.mkdtemp(prefix='kretox-canvas-only-')
    try:
        with open(os.path.join(folder, 'index.html'), 'w') as f:
            f.write(CANVAS_ONLY)
        with open(os.path.join(folder, 'page-files'), 'w') as f:
            f.write('index.html\n')
        server, browser = StaticServer(folder), Browser()
        try:
            start_page(browser, server)
            time.sleep(2)
            return main_thread_ms_per_frame(browser, seconds)
        finally:
            browser.close()
            server.close()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def show(folder, seconds):
    server = CountingServer(folder)
    browser = Browser()
    try:
        start_page(browser, server)
        browser.press('F4', key_code=0x73)
        browser.wait_for('kretox.figures().sound && kretox.figures().sound.played > 0')
        time.sleep(2)
        browser.evaluate('kretox.resetFigures()')
        main_ms = main_thread_ms_per_frame(browser, seconds)
        after = browser.evaluate('kretox.figures()')
        return server.sent, main_ms, after
    finally:
        browser.close()
        server.close()


def main():
    stop_on_terminate()
    folder = sys.argv[1] if len(sys.argv) > 1 else 'build/web'
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    menus = start_to_menu(folder, runs)
    slow_menus = start_to_menu(folder, runs, slow=True)
    sent, main_ms, after = show(folder, seconds)
    canvas_ms = canvas_only_ms_per_frame(CPU_SECONDS)

    print('The page loads (bytes as sent):')
    for path, size in sorted(sent.items()):
        print('  %-22s %8d' % (path, size))
    print('  %-22s %8d  (%.1f KB; the target is at most 250 KB)' % ('together', sum(sent.values()),
                                                                    sum(sent.values()) / 1000))
    print('Start to menu on the canvas, %d fresh browsers: median %.0f ms, longest %.0f ms (target < 300 ms)'
          % (len(menus), statistics.median(menus), max(menus)))
    print('The same on a 1.4 Mbit/s line with 150 ms latency, from http://kretox.test (gzip):'
          ' median %.0f ms, longest %.0f ms' % (statistics.median(slow_menus), max(slow_menus)))
    print('During the show with music (F4), %.0f s:' % seconds)
    print('  main thread, the page\'s own work:   %.3f ms per CRT frame (target <= 1 ms)'
          % after['busyMsPerCrtFrame'])
    print('  main thread, all of it (CPU, /proc): %.3f ms per CRT frame' % main_ms)
    print('  the same for a page that only animates a canvas of that size: %.3f ms per CRT frame over %d s'
          % (canvas_ms, CPU_SECONDS))
    refresh_hz = after['refreshes'] / seconds
    print('  animation frames: %d (%.2f a second), showing %d CRT frames' % (after['refreshes'], refresh_hz,
                                                                             after['crtFrames']))
    print('  mean period of the CRT frames shown: %.4f ms (the CRT: %.4f ms; target within 0.1 %%: %+.3f %%)'
          % (after['meanPeriodMs'], 1000 / FRAME_HZ, 100 * (after['meanPeriodMs'] * FRAME_HZ / 1000 - 1)))
    print('  CRT frames dropped: %d (%.2f a second); two or more in a row: %d; refreshes between drops: %s to %s'
          % (after['drops'], after['drops'] / seconds, after['doubleDrops'], after['fewestRefreshesBetweenDrops'],
             after['mostRefreshesBetweenDrops']))
    print('  CRT frames shown twice: %d' % after['repeats'])
    print('  the PC woken %.1f times a second, %.1f of them by its timer (the rest by animation frames)'
          % (after['wakes'] / seconds, after['timerWakes'] / seconds))
    print('  retraces the PC slept through (colours repeated): %d over the whole run'
          % after['repeatedPalettes'])
    sound = after['sound']
    print('  sound: %d samples played at %d Hz, %d left silent for want of samples'
          % (sound['played'], after['soundRate'], sound['starved']))
    print('Machine load (1, 5, 15 min): %s' % ' '.join(open('/proc/loadavg').read().split()[:3]))
    return 0


if __name__ == '__main__':
    sys.exit(main())
