"""The web page in Firefox ESR, headless, through Marionette, with a sound server of
the test's own: the menu, F4, the show's frame and colours held against kretox-capture
as in Chromium, the sound flowing (its audio context running, and what reached the
sound server's speakers not silent), Space, the credit line.

usage: /usr/bin/python3 firefox_test.py PAGE_FOLDER KRETOX_CAPTURE"""
import array
import math
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import check, console_is_clean, script_main  # noqa: E402
from chromium import StaticServer  # noqa: E402
from firefox import Firefox  # noqa: E402
from page_test import F4_RATE, compare_with_capture, decibels, play  # noqa: E402

HEARD_SECONDS = 1.5


def listen(browser, scratch, heard):
    """What the sound server's speakers (its null sink) got during the show."""
    browser.wait_for("kretox.figures().soundState === 'running' && kretox.figures().soundOutput", 10)
    state = browser.evaluate('JSON.stringify([kretox.figures().soundOutput, kretox.figures().soundState])')
    heard['state'] = state
    raw = os.path.join(scratch, 'heard.raw')
    with open(raw, 'wb') as f:
        recorder = subprocess.Popen(['parec', '-d', 'null.monitor', '--raw', '--format=s16le', '--rate=%d' % F4_RATE,
                                     '--channels=1'], env=browser.sound.environment, stdout=f)
        try:
            recorder.wait(timeout=HEARD_SECONDS)
        except subprocess.TimeoutExpired:
            recorder.terminate()
            recorder.wait()
    with open(raw, 'rb') as f:
        samples = array.array('h', f.read())
    heard['samples'] = len(samples)
    heard['db'] = decibels(sum((s / 32768) ** 2 for s in samples) / len(samples)) if samples else -math.inf


def firefox_test(page_folder, capture, scratch):
    server = StaticServer(page_folder)
    browser = Firefox()
    heard = {}
    try:
        seen = play(browser, server.url, lambda b: listen(b, scratch, heard))
    finally:
        browser.close()
        server.close()
    check(heard.get('state') == '["worklet","running"]',
          'the sound plays through a worklet, its audio context running (%s)' % heard.get('state'))
    check(heard.get('samples', 0) >= F4_RATE * HEARD_SECONDS / 2 and heard['db'] > -40,
          'the sound server\'s speakers got %d samples, at %.1f dB' % (heard.get('samples', 0), heard.get('db', -99)))
    compare_with_capture(seen, capture, scratch)


def any_origin_test(page_folder, scratch):
    """Plain HTTP under a host name (every name resolving to this machine): no secure
    context, so no worklet; the sound plays from the page's thread and reaches the
    speakers, and Space ends the show."""
    server = StaticServer(page_folder)
    browser = Firefox(preferences={'network.dns.forceResolve': '127.0.0.1'})
    heard = {}
    try:
        browser.navigate('http://kretox.test:%d/' % server.port)
        browser.wait_for("window.kretox && kretox.canvasText().includes('Press F1-F10')")
        check(browser.evaluate('isSecureContext') is False, 'kretox.test is no secure context in Firefox')
        browser.press_key('F4')
        browser.wait_for('kretox.frame() && kretox.frame().mode === 0x13')
        listen(browser, scratch, heard)
        check(heard.get('state') == '["script","running"]',
              'there the sound plays from the page, its audio context running (%s)' % heard.get('state'))
        check(heard.get('samples', 0) >= F4_RATE * HEARD_SECONDS / 2 and heard['db'] > -40,
              'and the speakers got %d samples, at %.1f dB' % (heard.get('samples', 0), heard.get('db', -99)))
        browser.press_key('Space')
        browser.wait_for('kretox.figures().exitCode === 0')
        console_is_clean(browser)
    finally:
        browser.close()
        server.close()


def keys_test(page_folder, scratch):
    """Ctrl+F5 saves the picture as kretox-001.png and does not reload; F5 at the menu
    is the intro's, not a reload."""
    downloads = os.path.join(scratch, 'downloads')
    os.mkdir(downloads)
    server = StaticServer(page_folder)
    browser = Firefox(preferences={'browser.download.dir': downloads, 'browser.download.folderList': 2,
                                   'browser.download.useDownloadDir': True,
                                   'browser.download.always_ask_before_handling_new_types': False})
    try:
        browser.navigate(server.url)
        browser.wait_for("window.kretox && kretox.canvasText().includes('Press F1-F10')")
        browser.evaluate("(window.kretoxStays = true, window.kretoxKeys = [],"
                         " addEventListener('keydown', (e) => kretoxKeys.push([e.key, e.defaultPrevented])), 1)")
        browser.press_key('Control', 'F5')
        browser.press_key('F5')
        saved = os.path.join(downloads, 'kretox-001.png')
        deadline = time.monotonic() + 10
        while not os.path.isfile(saved) and time.monotonic() < deadline:
            time.sleep(0.1)
        keys = browser.evaluate('kretoxKeys')
        check(os.path.isfile(saved), 'Ctrl+F5 saved kretox-001.png')
        kept = keys == [['Control', False], ['F5', True], ['F5', True]]
        check(browser.evaluate('window.kretoxStays === true') and kept,
              'Ctrl+F5 and F5 were kept from Firefox, and nothing reloaded the page (%s)' % keys)
    finally:
        browser.close()
        server.close()


def main():
    def tests(scratch, page, capture):
        firefox_test(page, capture, scratch)
        any_origin_test(page, scratch)
        keys_test(page, scratch)
    return script_main(__doc__, 2, 'kretox-firefox-test-', tests)

if __name__ == '__main__':
    sys.exit(main())
