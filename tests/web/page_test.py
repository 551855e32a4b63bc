"""The web page in a real browser: Debian's Chromium, headless, loads the page from a
server on 127.0.0.1 and plays it as a person would: the menu, F4, the show with its
sound, Space, the credit line. What the page shows and plays is held against what the
headless host (kretox-capture) makes of the same keys at the same frames.

usage: /usr/bin/python3 page_test.py PAGE_FOLDER KRETOX_CAPTURE"""
import base64
import math
import os
import shutil
import struct
import subprocess
import sys
import time
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import check, console_is_clean, script_main  # noqa: E402
from chromium import Browser, QuietHandler, StaticServer  # noqa: E402

# The intro's own texts.
MENU_LINES = ['KRET\u00a1X Intro', '------------', '',
              'F1 -PC Speaker     (10000 kHz)', 'F2 -PC Speaker     (20000 kHz)',
              'F3 -SoundBlaster   (10000 kHz)', 'F4 -SoundBlaster   (20000 kHz)',
              'F5 -D/A Wandler    (10000 kHz)', 'F6 -D/A Wandler    (20000 kHz)',
              'F7 -Disney Source  (10000 kHz)', 'F8 -Disney Source  (20000 kHz)',
              'F9 -PC Speaker     (????? kHz)', 'F10-SoundBlaster   (????? kHz)',
              'ESC-No Sound', '', 'Press F1-F10 or ESC...']
CREDIT_LINE = 'Intro by: Jalvin Morrek of Kretox * Version 1.3'
F4_RATE = 20000
PAGE_FRAMES = 151          # frames between page changes: page 0 lasts at least this long
SOUND_SECONDS = 4          # of music listened to before Space
LOUDNESS_MARGIN_DB = 0.5
AGREEING_SHARE = 0.95      # of the picture's sample points whose kind must match

def read_ppm(path_png, folder, name):
    """The PNG's pixels through ImageMagick, as (width, height, rgb bytes)."""
    ppm = os.path.join(folder, name + '.ppm')
    subprocess.run(['convert', path_png, '-alpha', 'off', '-depth', '8', ppm], check=True)
    with open(ppm, 'rb') as f:
        data = f.read()
    fields, at = [], 0
    while len(fields) < 4:   # P6, width, height, maximum, each after blanks
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    return int(fields[1]), int(fields[2]), data[at + 1:]


def kind(r, g, b):
    """What part of the show a colour belongs to: the blue sky, the red and yellow floor,
    the green text, or the grey rest (logo, stone banks, the dark horizon)."""
    if b > r + 24 and b > g:
        return 'sky'
    if r > g + 24 and r > b + 24:
        return 'floor'    # red, and yellow (red high, green below it, no blue)
    if g > r + 24 and g > b + 24:
        return 'text'
    return 'grey'


def compare_pictures(page, reference):
    """The share of the reference's points whose kind the page's screenshot has at the
    same place, per kind."""
    pw, ph, prgb = page
    rw, rh, rrgb = reference
    agree, total = {}, {}
    for y in range(2, rh, 4):
        for x in range(2, rw, 4):
            i = 3 * (y * rw + x)
            want = kind(*rrgb[i:i + 3])
            px, py = int((x + 0.5) * pw / rw), int((y + 0.5) * ph / rh)
            j = 3 * (py * pw + px)
            total[want] = total.get(want, 0) + 1
            agree[want] = agree.get(want, 0) + (kind(*prgb[j:j + 3]) == want)
    return {k: agree[k] / total[k] for k in total}


def wav_samples(path):
    with wave.open(path, 'rb') as w:
        rate, frames = w.getframerate(), w.readframes(w.getnframes())
    return rate, struct.unpack('<%dh' % (len(frames) // 2), frames)


def decibels(mean_square):
    return 10 * math.log10(mean_square) if mean_square > 0 else float('-inf')


def run_test(page_folder, capture, scratch):
    server = StaticServer(page_folder)
    browser = Browser()
    try:
        seen = play(browser, server.url)
    finally:
        browser.close()
        server.close()
    compare_with_capture(seen, capture, scratch)


def play(browser, url, during_show=None):
    """The menu, F4, a frame of page 0 and a screenshot of it, SOUND_SECONDS of the
    show (with `during_show`(browser) at its start, if given), Space, the end: what the
    page showed, for compare_with_capture. `browser` is a Chromium or a Firefox."""
    browser.navigate(url)
    browser.wait_for("window.kretox && kretox.textLines().includes('Press F1-F10')")
    lines = browser.evaluate('kretox.textLines()').split('\n')
    check(lines[:len(MENU_LINES)] == MENU_LINES, 'the menu is on the text screen, line for line')

    browser.press_key('F4')
    browser.wait_for('kretox.frame() && kretox.frame().mode === 0x13')
    seen = {'key_frame': int(browser.evaluate('kretox.figures().lastKeyFrame'))}
    # A frame of page 0, well inside it, as the canvas shows it.
    browser.wait_for('kretox.frame().number >= %d' % (seen['key_frame'] + 60))
    seen['shown'] = browser.evaluate('kretox.frame()')
    box = browser.evaluate("(() => { const r = document.getElementById('screen').getBoundingClientRect();"
                           " return {x: r.x, y: r.y, width: r.width, height: r.height}; })()")
    seen['screenshot'] = browser.screenshot_of(box)
    seen['repeated'] = browser.evaluate('kretox.figures().repeatedPalettes')

    started = time.monotonic()
    if during_show:
        during_show(browser)
    time.sleep(max(0, SOUND_SECONDS - (time.monotonic() - started)))
    seen['sound'] = browser.evaluate('kretox.figures()')
    browser.press_key('Space')
    browser.wait_for('kretox.figures().exitCode !== null')
    seen['end'] = browser.evaluate('kretox.textLines()').split('\n')
    seen['exit_code'] = browser.evaluate('kretox.figures().exitCode')
    seen['messages'] = browser.evaluate("document.getElementById('message').textContent")
    seen['errors'] = browser.console_errors()
    return seen


def compare_with_capture(seen, capture, scratch):
    """What the page showed and played, held against kretox-capture's run of the same keys."""
    key_frame, shown, screenshot, repeated, sound = (seen[k] for k in ('key_frame', 'shown', 'screenshot',
                                                                         'repeated', 'sound'))
    end, exit_code, messages, errors = seen['end'], seen['exit_code'], seen['messages'], seen['errors']

    # The headless host, with F4 in the same frame: the same frames follow.
    number = int(shown['number'])
    dump, still, wav = (os.path.join(scratch, n) for n in ('frame.bin', 'frame.png', 'sound.wav'))
    end_frame = key_frame + 70 * (SOUND_SECONDS + 4)
    subprocess.run([capture, '--keys', 'F4@%d,SPACE@%d' % (key_frame, end_frame),
                    '--dump', '%d:%s' % (number, dump), '--screenshot', '%d:%s' % (number, still),
                    '--aspect', '1:1', '--wav', wav], check=True, stdout=subprocess.DEVNULL)

    memory, dac = base64.b64decode(shown['memory']), base64.b64decode(shown['dac'])
    check(number - key_frame < PAGE_FRAMES, 'the frame compared (%d) is one of page 0' % number)
    with open(dump, 'rb') as f:
        check(memory == f.read(), "frame %d's frame buffer is the headless host's, byte for byte" % number)
    # The page's colours are the headless host's of the same frame, or of the frame before
    # when the PC's work in real time ran past a retrace that virtual time never reaches
    # (the screen's preparation after F4, late in a frame).
    if repeated == 0:
        behind = reference_frame_dacs(capture, key_frame, [number, number - 1], scratch)
        lag = [number - frame for frame, reference in behind.items() if reference == dac]
        check(lag != [], "frame %d's colours are the headless host's of that frame or the one before (%s)"
              % (number, 'frame %d' % (number - lag[0]) if lag else 'neither'))
    else:
        print("note    the page slept through %d retrace(s): its colours are not compared" % repeated)

    with open(os.path.join(scratch, 'page.png'), 'wb') as f:
        f.write(screenshot)
    shares = compare_pictures(read_ppm(os.path.join(scratch, 'page.png'), scratch, 'page'),
                              read_ppm(still, scratch, 'still'))
    for part in ('sky', 'floor', 'text'):
        check(shares.get(part, 0) >= AGREEING_SHARE,
              'the canvas shows the %s where the headless host has it (%.1f %% of its points)'
              % (part, 100 * shares.get(part, 0)))

    played = sound['sound'] or {'played': 0, 'squares': 0, 'starved': 0}
    check(sound['soundRate'] == F4_RATE, 'the sound plays at the Sound Blaster\'s 20000 Hz (%s)' % sound['soundRate'])
    check(played['played'] >= F4_RATE * (SOUND_SECONDS - 1), 'the page played %d samples' % played['played'])
    rate, samples = wav_samples(wav)
    count = min(int(played['played']), len(samples))
    page_db = decibels(played['squares'] / max(played['played'], 1))
    wav_db = decibels(sum((s / 32768) ** 2 for s in samples[:count]) / max(count, 1))
    check(page_db > -40, 'the sound is not silent (%.1f dB)' % page_db)
    check(abs(page_db - wav_db) <= LOUDNESS_MARGIN_DB,
          'the sound is as loud as kretox-capture\'s (%.2f dB against %.2f dB)' % (page_db, wav_db))

    check(exit_code == 0, 'Space ended the show with exit code 0 (%s)' % exit_code)
    check(end[:1] == [CREDIT_LINE], 'the credit line stays on the text screen (%r)' % end[:1])
    check(messages == '', 'the page shows no message %r' % messages)
    check(errors == [], 'the console shows no error %s' % errors)


def click_row(browser, row):
    """A click in the middle of a row of the text screen, as the canvas shows it."""
    box = browser.evaluate("(() => { const r = document.getElementById('screen').getBoundingClientRect();"
                           " return {x: r.x + r.width / 4, y: r.y + r.height * %f}; })()" % ((row + 0.5) / 25))
    for kind in ('mousePressed', 'mouseReleased'):
        browser.page('Input.dispatchMouseEvent', type=kind, x=box['x'], y=box['y'], button='left', clickCount=1)


def other_module_test(page_folder, scratch):
    """A file that is no module, chosen with the picker: one message, a silent show, and
    taps for keys. Then a module dropped on the page plays, at the start of a 3 GB file
    (a sparse one) of which the page reads only what the PC's memory holds."""
    not_module = os.path.join(scratch, 'tmp')   # the name of a folder of the program's own
    with open(not_module, 'w') as f:
        f.write('not a module\n' * 100)
    module = os.path.join(scratch, 'other.mod')
    shutil.copy(os.path.join(page_folder, 'kre.rsc'), module)
    os.truncate(module, 3 << 30)
    server = StaticServer(page_folder)
    browser = Browser()
    try:
        browser.page('Page.navigate', url=server.url)
        browser.wait_for("window.kretox && kretox.textLines().includes('Press F1-F10')")
        document = browser.page('DOM.getDocument')['root']['nodeId']
        picker = browser.page('DOM.querySelector', nodeId=document, selector='#module')['nodeId']
        browser.page('DOM.setFileInputFiles', nodeId=picker, files=[not_module])
        browser.wait_for("kretox.figures().module === 'tmp' && kretox.canvasText().includes('Press F1-F10')")
        click_row(browser, MENU_LINES.index('F4 -SoundBlaster   (20000 kHz)'))
        browser.wait_for("document.getElementById('message').textContent !== ''")
        message = browser.evaluate("document.getElementById('message').textContent")
        check(message.startswith('music: tmp: ') and 'no music' in message,
              'a file that is no module gives one message on the page (%r)' % message)
        check(browser.evaluate('kretox.frame().mode') == 0x13, 'a tap on the F4 line started the show')
        time.sleep(1)
        check(browser.evaluate('kretox.figures().sound') is None, 'the show runs silent')
        click_row(browser, 12)
        browser.wait_for('kretox.figures().exitCode !== null')
        check(browser.evaluate('kretox.textLines()').startswith(CREDIT_LINE), 'a tap ended the show')

        box = browser.evaluate("(() => { const r = document.getElementById('screen').getBoundingClientRect();"
                               " return {x: r.x + r.width / 2, y: r.y + r.height / 2}; })()")
        for kind in ('dragEnter', 'dragOver', 'drop'):
            browser.page('Input.dispatchDragEvent', type=kind, x=box['x'], y=box['y'],
                         data={'items': [], 'files': [module], 'dragOperationsMask': 1})
        browser.wait_for("kretox.figures().module === 'other.mod' && kretox.canvasText().includes('Press F1-F10')")
        browser.press('F4', key_code=0x73)
        browser.wait_for('kretox.figures().sound && kretox.figures().sound.played > %d' % F4_RATE)
        sound = browser.evaluate('kretox.figures().sound')
        check(decibels(sound['squares'] / sound['played']) > -40, 'a module dropped on the page plays')
        check(browser.evaluate("document.getElementById('message').textContent") == '',
              'and its run starts with no message')
        console_is_clean(browser)
    finally:
        browser.close()
        server.close()


class SlowScriptHandler(QuietHandler):
    """Sends the program's script half a second late, after its compiled code."""

    def answer(self, send_body):
        if self.path.endswith('kretox-intro.js'):
            time.sleep(0.5)
        return super().answer(send_body)


def slow_script_test(page_folder):
    server = StaticServer(page_folder, SlowScriptHandler)
    browser = Browser()
    try:
        browser.page('Page.navigate', url=server.url)
        try:
            browser.wait_for("window.kretox && kretox.canvasText().includes('Press F1-F10')", 10)
            started = True
        except RuntimeError:
            started = False
        check(started, 'the page starts when the program\'s script comes after its code')
        console_is_clean(browser)
    finally:
        browser.close()
        server.close()


def reference_frame_dacs(capture, key_frame, numbers, scratch):
    """The colours of the given frames in the headless host, from its trace: the palette
    loads made before each."""
    trace = os.path.join(scratch, 'run.trace')
    subprocess.run([capture, '--keys', 'F4@%d,SPACE@%d' % (key_frame, max(numbers) + 10), '--trace', trace],
                   check=True, stdout=subprocess.DEVNULL)
    with open(trace) as f:
        loads = [line.split() for line in f if line.startswith('load ')]
    dacs = {}
    for number in numbers:
        dac = bytearray(768)
        for _, frame, first, _count, data in loads:
            if int(frame) < number:
                data = bytes.fromhex(data)
                dac[3 * int(first):3 * int(first) + len(data)] = data
        dacs[number] = bytes(dac)
    return dacs


def main():
    def tests(scratch, page_folder, capture):
        run_test(page_folder, capture, scratch)
        other_module_test(page_folder, scratch)
        slow_script_test(page_folder)
    return script_main(__doc__, 2, 'kretox-page-test-', tests)

if __name__ == '__main__':
    sys.exit(main())
