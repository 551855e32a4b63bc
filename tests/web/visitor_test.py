"""The web page as a visitor meets it wherever it is shared, in Debian's Chromium: served
under a host name over plain HTTP (no AudioWorklet there) with the browser's own
autoplay rule; in browsers that lack AudioWorklet, Web Audio or WebAssembly; every menu
line tapped; the sound's lateness during the show and its end after the key; the keys
the intro takes kept from the browser and the others left to it; Ctrl+F5's picture;
fullscreen; the rows of the picture at 1280x960; a phone held upright.

usage: /usr/bin/python3 visitor_test.py PAGE_FOLDER"""
import base64
import os
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chromium import ALT, CTRL, Browser, StaticServer  # noqa: E402
from checks import check, console_is_clean, script_main  # noqa: E402
from page_test import CREDIT_LINE, MENU_LINES, decibels, read_ppm  # noqa: E402
import rows  # noqa: E402

MENU = "window.kretox && kretox.canvasText().includes('Press F1-F10')"
SHOW = 'kretox.frame() && kretox.frame().mode === 0x13'
ENDED = 'kretox.figures().exitCode !== null'
F4_RATE = 20000
# What the page sends, compressed, when the browser takes it (the bound).
MOST_WIRE_BYTES = 250000
# The sound may run behind the picture by the page's high mark (0.2 s) and what is on
# its way; a page a second behind is late. Without a worklet the page's thread plays
# two blocks of 1024 samples ahead, and the marks move up by as much.
MOST_LATE_SECONDS = {'worklet': 0.3, 'script': 0.3 + 2 * 1024 / F4_RATE}
# After the key that ends the show: what was handed over, and one report's worth.
REPORT_SECONDS = 1 / 8
PC_SCAN = {'F%d' % n: 0x3A + n for n in range(1, 11)}
PC_SCAN['ESC'] = 0x01
# Each keydown as the page's own listener left it (it listens first, on capture).
KEY_PROBE = """window.kretoxKeys = [];
addEventListener('keydown', (e) => kretoxKeys.push({key: e.key, kept: e.defaultPrevented}));"""
NO_WORKLET = """delete window.AudioWorkletNode;
Object.defineProperty(BaseAudioContext.prototype, 'audioWorklet', {get: () => undefined});"""
NO_WEB_AUDIO = """for (const name of ['AudioContext', 'webkitAudioContext', 'BaseAudioContext', 'AudioWorkletNode'])
  delete window[name];"""
NO_WEBASSEMBLY = "delete window.WebAssembly;"


def press(browser, name, modifiers=0):
    browser.press_key(name, modifiers)


def message(browser):
    return browser.evaluate("document.getElementById('message').hidden ? '' :"
                            " document.getElementById('message').textContent")


def open_page(browser, url, probe=None, wait=MENU):
    if probe:
        browser.page('Page.addScriptToEvaluateOnNewDocument', source=probe)
    browser.page('Page.navigate', url=url)
    if wait:
        browser.wait_for(wait)


def played(browser):
    sound = browser.evaluate('kretox.figures().sound')
    return sound['played'] if sound else 0


def wire_bytes(browser):
    """What the page's files took on the wire (bodies as sent), and unpacked."""
    entries = browser.evaluate("performance.getEntriesByType('navigation').concat("
                               "performance.getEntriesByType('resource'))"
                               ".map((e) => [e.name, e.encodedBodySize, e.decodedBodySize])")
    return sum(e[1] for e in entries), sum(e[2] for e in entries), len(entries)


def sound_is_late_and_ends(browser, what):
    """During the show the sound is never far behind; after Space it stops soon."""
    browser.wait_for('kretox.figures().sound && kretox.figures().sound.played > %d' % (F4_RATE // 2))
    figures = browser.evaluate('kretox.figures()')
    bound = MOST_LATE_SECONDS[figures['soundOutput']] * F4_RATE
    worst = 0
    for _ in range(12):
        time.sleep(0.25)
        late = browser.evaluate('kretox.figures().soundLate')
        worst = max(worst, late or 0)
    check(0 < worst <= bound, '%s: the sound runs at most %.2f s behind (%.3f s at worst)'
          % (what, bound / F4_RATE, worst / F4_RATE))
    at_key = played(browser)
    press(browser, 'Space')
    browser.wait_for(ENDED)
    time.sleep(1.0)
    after = played(browser) - at_key
    check(after <= bound + REPORT_SECONDS * F4_RATE,
          '%s: the sound ends soon after the key (%.3f s more played)' % (what, after / F4_RATE))


def any_origin_test(page_folder):
    """Plain HTTP under a host name: no secure context, so no AudioWorklet; the sound
    still plays after F4, by the browser's own autoplay rule, and the page comes gzipped."""
    server = StaticServer(page_folder)
    browser = Browser(flags=['--host-resolver-rules=MAP kretox.test 127.0.0.1'])
    try:
        open_page(browser, 'http://kretox.test:%d/' % server.port)
        check(browser.evaluate('isSecureContext') is False, 'kretox.test is no secure context')
        sent, unpacked, files = wire_bytes(browser)
        check(sent <= MOST_WIRE_BYTES, 'the page took %d bytes on the wire (%d unpacked, %d files)'
              % (sent, unpacked, files))
        press(browser, 'F4')
        browser.wait_for(SHOW)
        sound_output = browser.wait_for('kretox.figures().soundOutput')
        check(sound_output == 'script', 'without a worklet the sound plays from the page (%s)' % sound_output)
        check(browser.evaluate('kretox.figures().soundState') == 'running', 'its audio context runs')
        sound_is_late_and_ends(browser, 'from kretox.test')
        sound = browser.evaluate('kretox.figures().sound')
        check(decibels(sound['squares'] / max(sound['played'], 1)) > -40, 'and it is not silent')
        check(message(browser) == '', 'the page shows no message %r' % message(browser))
        console_is_clean(browser)
    finally:
        browser.close()
        server.close()


def missing_feature_test(page_folder):
    """A browser without AudioWorklet, without Web Audio, without WebAssembly."""
    cases = [
        ('no AudioWorklet', NO_WORKLET, 'script', ''),
        ('no Web Audio', NO_WEB_AUDIO, None, 'This browser has no Web Audio: the show runs silent.'),
    ]
    for name, probe, output, said in cases:
        server, browser = StaticServer(page_folder), Browser()
        try:
            open_page(browser, server.url, probe)
            press(browser, 'F4')
            browser.wait_for(SHOW)
            time.sleep(1.5)
            figures = browser.evaluate('kretox.figures()')
            check(figures['soundOutput'] == output, '%s: the sound plays by %s (%s)'
                  % (name, output, figures['soundOutput']))
            if output:
                check(played(browser) > F4_RATE, '%s: and it plays (%d samples)' % (name, played(browser)))
            check(message(browser) == said, '%s: the page says %r (%r)' % (name, said, message(browser)))
            press(browser, 'Space')
            browser.wait_for(ENDED)
            check(browser.evaluate('kretox.textLines()').startswith(CREDIT_LINE), '%s: Space ended the show' % name)
            console_is_clean(browser, name)
        finally:
            browser.close()
            server.close()

    server, browser = StaticServer(page_folder), Browser()
    try:
        open_page(browser, server.url, NO_WEBASSEMBLY, wait="(document.getElementById('message') || {}).textContent")
        said = message(browser)
        check(said.startswith('This browser cannot run the intro: it needs WebAssembly'),
              'no WebAssembly: the page says so in a sentence (%r)' % said)
        check(browser.evaluate("getComputedStyle(document.querySelector('#loading h1')).display") != 'none',
              'no WebAssembly: the title stays on the page')
        shown = browser.evaluate("[...document.querySelectorAll('#loading p, #bar')]"
                                 ".filter((e) => e.getClientRects().length > 0 && /press|Play/.test(e.textContent))"
                                 ".map((e) => e.textContent.trim())")
        check(shown == [], 'no WebAssembly: nothing asks for a key or offers a control that cannot work (%r)' % shown)
        press(browser, 'F4')
        time.sleep(0.5)
        check(browser.evaluate('kretox.figures()')['soundState'] is None,
              'no WebAssembly: a key opens no sound (%r)' % browser.evaluate('kretox.figures()')['soundState'])
        console_is_clean(browser, 'no WebAssembly')
    finally:
        browser.close()
        server.close()


def tap_row(browser, row, within):
    """A click on row `row` of the text screen, `within` (0..1) of the way down the row."""
    box = browser.box('#screen')
    browser.click(box['x'] + box['width'] / 4, box['y'] + box['height'] * (row + within) / 25)


def every_line_by_tap_test(page_folder):
    """Each menu line picks its own key, tapped near the top of its row or near the bottom."""
    server, browser = StaticServer(page_folder), Browser()
    try:
        wrong = []
        for n, line in enumerate(MENU_LINES):
            name = line[:3].rstrip(' -')
            if name not in PC_SCAN:
                continue
            open_page(browser, server.url)
            within = 0.1 if n % 2 else 0.9
            tap_row(browser, MENU_LINES.index(line), within)
            try:
                key = browser.wait_for('kretox.figures().lastKey', 5) >> 8
            except RuntimeError:
                key = None
            if key != PC_SCAN[name]:
                gave = 'no key' if key is None else 'scan code %02Xh' % key
                wrong.append('%s at %.0f %% of its row gave %s' % (name, 100 * within, gave))
        check(wrong == [], 'a tap on each menu line gives its key %s' % wrong)
    finally:
        browser.close()
        server.close()


def keys_test(page_folder, scratch):
    """The keys the intro takes are kept from the browser, at the menu, in the typed
    rate and in the show; the others are left to it. Ctrl+F5 saves the picture and does
    not reload; Alt+Enter and the Fullscreen control put the page fullscreen."""
    downloads = os.path.join(scratch, 'downloads')
    os.mkdir(downloads)
    server, browser = StaticServer(page_folder), Browser()
    try:
        browser.send('Browser.setDownloadBehavior', behavior='allow', downloadPath=downloads)
        open_page(browser, server.url, KEY_PROBE)
        browser.evaluate('window.kretoxStays = true')

        def kept(name, modifiers=0):
            before = browser.evaluate('kretoxKeys.length')
            press(browser, name, modifiers)
            browser.wait_for('kretoxKeys.length > %d' % before)
            return browser.evaluate('kretoxKeys[%d].kept' % before)

        taken, left = [], []
        for name in ('Enter', 'Backspace', '5', 'ArrowDown'):   # the menu reads and ignores them
            (taken if kept(name) else left).append(name)
        for name, modifiers in (('F12', 0), ('Tab', 0), ('l', CTRL), ('F11', CTRL)):
            (left if not kept(name, modifiers) else taken).append(('Ctrl+' if modifiers else '') + name)
        check(taken == ['Enter', 'Backspace', '5', 'ArrowDown'] and left == ['F12', 'Tab', 'Ctrl+l', 'Ctrl+F11'],
              'at the menu the intro keeps its keys %s and leaves the others %s' % (taken, left))

        check(kept('F5', CTRL), 'Ctrl+F5 is kept from the browser')
        saved = os.path.join(downloads, 'kretox-001.png')
        deadline = time.monotonic() + 10
        while not os.path.isfile(saved) and time.monotonic() < deadline:
            time.sleep(0.1)
        size = None
        if os.path.isfile(saved):
            with open(saved, 'rb') as f:
                head = f.read(24)
            size = struct.unpack('>II', head[16:24]) if head[:8] == b'\x89PNG\r\n\x1a\n' else None
        check(size == (1280, 960), 'Ctrl+F5 saved the picture as kretox-001.png, 1280x960 (%s)' % (size,))
        check(browser.evaluate('window.kretoxStays === true'), 'and the page was not reloaded')

        # Each F key picks its line at the menu; in the show, another ends it.
        ends = ['F3', 'F5', 'F1', 'F10', 'F2', 'F6', 'F4', 'F7', 'Escape', 'F8']
        unkept = []
        for n in range(1, 11):
            if not kept('F%d' % n):
                unkept.append('F%d at the menu' % n)
            if n >= 9:   # the typed rate: digits, Backspace, Enter
                browser.wait_for("kretox.canvasText().includes('Sample-Frequence')")
                for name in ('1', '9', 'Backspace', '0', '0', '0', '0', 'Enter'):
                    if not kept(name):
                        unkept.append(name + ' in the typed rate')
            browser.wait_for(SHOW)
            if not kept(ends[n - 1]):
                unkept.append(ends[n - 1] + ' in the show')
            browser.wait_for(ENDED)
            box = browser.box('#again')
            browser.click(box['x'] + box['width'] / 2, box['y'] + box['height'] / 2)
            browser.wait_for(MENU)
        check(unkept == [], 'F1-F10, Esc and the typed rate\'s keys are kept from the browser %s' % unkept)
        check(browser.evaluate('window.kretoxStays === true'), 'no key reloaded the page')

        # The module picker by keyboard: Tab to it, Enter opens the file chooser.
        browser.page('Page.setInterceptFileChooserDialog', enabled=True)
        browser.evaluate('document.activeElement.blur()')
        focused = []
        for _ in range(3):
            press(browser, 'Tab')
            focused.append(browser.evaluate('document.activeElement.id'))
        press(browser, 'Enter')
        browser.evaluate('new Promise((done) => setTimeout(done, 300))')
        chooser = any(event.get('method') == 'Page.fileChooserOpened' for event in browser.events)
        check(focused == ['fullscreen', 'inspect', 'module'] and chooser,
              'Tab reaches the controls, the module picker last (%s), and Enter opens it (%s)'
              % (focused, chooser))
        browser.page('Page.setInterceptFileChooserDialog', enabled=False)
        browser.evaluate('document.activeElement.blur()')

        kept('Enter', ALT)
        browser.wait_for('document.fullscreenElement === document.documentElement', 10)
        box = browser.box('#screen')
        check(abs(box['width'] * 3 - box['height'] * 4) < 2 and
              abs(box['x'] * 2 + box['width'] - browser.evaluate('innerWidth')) < 2,
              'Alt+Enter made the page fullscreen, the picture 4:3 in the middle (%s)' % box)
        kept('Enter', ALT)
        browser.wait_for('document.fullscreenElement === null', 10)
        box = browser.box('#fullscreen')
        browser.click(box['x'] + box['width'] / 2, box['y'] + box['height'] / 2)
        browser.wait_for('document.fullscreenElement === document.documentElement', 10)
        check(True, 'the Fullscreen control made the page fullscreen, and Alt+Enter left it')
        console_is_clean(browser)
    finally:
        browser.close()
        server.close()


def picture_rows(browser, folder, scale, rows_used):
    """The rows of the picture on a screenshot: rows.row_heights of what it shows. In
    mode 13h only pixels of colours that stay put are looked at (the show moves the
    others with every frame): the entries that did not change over a second."""
    picture = browser.evaluate('kretox.picture()')
    width, height = picture['width'], picture['height']
    rgba = bytearray(base64.b64decode(picture['rgba']))
    if browser.evaluate('kretox.frame().mode') == 0x13:
        dacs = []
        for _ in range(10):
            dacs.append(base64.b64decode(browser.evaluate('kretox.frame().dac')))
            time.sleep(0.1)
        memory = base64.b64decode(browser.evaluate('kretox.frame().memory'))
        moving = {i for i in range(256) if len({dac[3 * i:3 * i + 3] for dac in dacs}) > 1}
        for i, index in enumerate(memory[:width * height]):
            if index in moving:
                rgba[4 * i:4 * i + 3] = b'\x01\x02\x03'
    png = os.path.join(folder, 'rows.png')
    with open(png, 'wb') as f:
        f.write(browser.screenshot())
    shot = read_ppm(png, folder, 'rows')
    box = browser.box('#screen')
    box = (box['x'] * scale, box['y'] * scale, box['width'] * scale, box['height'] * scale)
    canvas_width = browser.evaluate("document.getElementById('screen').width")
    smooth = browser.evaluate("getComputedStyle(document.getElementById('screen')).imageRendering") == 'auto'
    columns = {}
    for x in range(width):
        screen_x = rows.pure_column(x, width, box, canvas_width, smooth)
        if screen_x is not None:
            columns[x] = screen_x
    found = rows.boundaries(shot, box, (width, height, bytes(rgba)), rows_used, columns)
    found = [(x, y, place) for x, y, place in found
             if all(rgba[4 * ((y + k) * width + x):4 * ((y + k) * width + x) + 3] != b'\x01\x02\x03'
                    for k in (-2, -1, 0, 1))]
    return rows.row_heights(found), len(found)


def rows_test(page_folder, scratch):
    """At 1280x960 every row of the picture takes the same height, on the menu (400 rows
    in 960: 2.4 pixels each) and in the show (200 rows: 4.8 each)."""
    server, browser = StaticServer(page_folder), Browser()
    try:
        browser.viewport(1280, 960)
        open_page(browser, server.url)
        # The menu's lines, above the cursor's row (it blinks).
        for what, rows_used, even in (('the menu', range(0, 16 * 16), 2.4), ('the show', range(0, 200), 4.8)):
            if what == 'the show':
                press(browser, 'F4')
                browser.wait_for('kretox.frame().number >= kretox.figures().lastKeyFrame + 40')
            (height, fewest, most, off), count = picture_rows(browser, scratch, 1, rows_used)
            if height is None:
                check(False, '%s at 1280x960: no row boundary could be measured' % what)
                continue
            check(count > 50 and abs(height - even) < 0.01 and most - fewest < 0.2 and off < 0.15,
                  '%s at 1280x960: rows of %.3f px (%.3f to %.3f between boundaries), none more than %.3f px'
                  ' from an even spacing (%d boundaries)' % (what, height, fewest, most, off, count))
    finally:
        browser.close()
        server.close()


def phone_test(page_folder):
    """390x844 at 3 device pixels to one, touch only: the menu's lines a finger high,
    a tap on one picks it, the Fullscreen control is there, a tap ends the show."""
    server, browser = StaticServer(page_folder), Browser(390, 844)
    try:
        browser.viewport(390, 844, 3, phone=True)
        open_page(browser, server.url)
        browser.wait_for("document.querySelectorAll('#lines button').length > 0")
        buttons = browser.evaluate("[...document.querySelectorAll('#lines button')].map((b) => {"
                                   " const r = b.getBoundingClientRect();"
                                   " return {text: b.textContent, x: r.x, y: r.y,"
                                   " width: r.width, height: r.height}; })")
        lines = [line for line in MENU_LINES if line[:3].rstrip(' -') in PC_SCAN]
        check([b['text'] for b in buttons] == lines, 'the phone offers the menu\'s %d lines as buttons' % len(lines))
        lowest = min(b['height'] for b in buttons)
        check(lowest >= 24, 'each a finger high (%.1f CSS px at least)' % lowest)
        check(browser.evaluate("getComputedStyle(document.getElementById('fullscreen')).display") != 'none',
              'the Fullscreen control is there')
        f4 = buttons[lines.index('F4 -SoundBlaster   (20000 kHz)')]
        browser.tap(f4['x'] + f4['width'] / 2, f4['y'] + f4['height'] / 2)
        browser.wait_for(SHOW)
        check(browser.evaluate('kretox.figures().lastKey') >> 8 == PC_SCAN['F4'], 'a tap on the F4 line picked F4')
        browser.wait_for('kretox.figures().sound && kretox.figures().sound.played > %d' % F4_RATE)
        check(browser.evaluate('kretox.figures().soundRate') == F4_RATE, 'and the sound plays at 20000 Hz')
        box = browser.box('#screen')
        browser.tap(box['x'] + box['width'] / 2, box['y'] + box['height'] / 2)
        browser.wait_for(ENDED)
        check(browser.evaluate('kretox.textLines()').startswith(CREDIT_LINE), 'a tap ended the show')
        console_is_clean(browser)
    finally:
        browser.close()
        server.close()


def lateness_test(page_folder):
    """On this machine's own address (a secure context, so the worklet plays)."""
    server, browser = StaticServer(page_folder), Browser()
    try:
        open_page(browser, server.url)
        press(browser, 'F4')
        browser.wait_for(SHOW)
        check(browser.wait_for('kretox.figures().soundOutput') == 'worklet', 'on 127.0.0.1 the worklet plays')
        sound_is_late_and_ends(browser, 'on 127.0.0.1')
    finally:
        browser.close()
        server.close()


def run(test, *arguments):
    """One test; one that cannot go on (a wait that never ends) fails, and the next runs."""
    try:
        test(*arguments)
    except RuntimeError as error:
        check(False, '%s: %s' % (test.__name__, error))


def main():
    def tests(scratch, page_folder):
        for test in (any_origin_test, lateness_test, missing_feature_test, every_line_by_tap_test, phone_test):
            run(test, page_folder)
        for test in (keys_test, rows_test):
            run(test, page_folder, scratch)
    return script_main(__doc__, 1, 'kretox-visitor-test-', tests)

if __name__ == '__main__':
    sys.exit(main())
