"""Debian's Chromium, headless, driven through the DevTools protocol, and a static
server for a folder on 127.0.0.1: what the page's test and its benchmark share.

Runs under /usr/bin/python3, which has Debian's python3-websocket."""
import base64
import ctypes
import json
import os
import shutil
import signal
import subprocess
import tempfile
import threading
import time

import sys

import websocket

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'host', 'web'))
import serve_page  # noqa: E402

CHROMIUM = '/usr/bin/chromium'
PR_SET_PDEATHSIG = 1


def own_group_ended_with_parent():
    """In the child: the browser and the processes it starts form a group of their own,
    so that closing can wait for every one of them; and it is ended with the script,
    however the script ends."""
    os.setpgid(0, 0)
    ctypes.CDLL('libc.so.6', use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def wait_until(evaluate, expression, seconds):
    """The first true value of the page's `expression`, within `seconds`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = evaluate(expression)
        if value:
            return value
        time.sleep(0.05)
    raise RuntimeError('timed out waiting for ' + expression)


def stop_on_terminate():
    """SIGTERM (a test's time-out) ends the script as an exception does, so that its
    clean-up runs: the browser closed, its profile and the scratch files removed."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))


# The page's own server (host/web/serve_page.py): what ./run-web serves is what is tested.
QuietHandler = serve_page.PageHandler


class StaticServer:
    """Serves the page in `folder` as ./run-web does, on 127.0.0.1 at a free port, until
    closed."""

    def __init__(self, folder, handler_class=QuietHandler):
        self.server = serve_page.PageServer(folder, '127.0.0.1', 0, handler_class)
        self.port = self.server.server_address[1]
        self.url = 'http://127.0.0.1:%d/' % self.port
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


# Keys as DevTools sends them, by the names the tests use: key, code, text, Windows key code.
KEYS = {'F%d' % n: ('F%d' % n, 'F%d' % n, None, 0x6F + n) for n in range(1, 13)}
KEYS.update({
    'Escape': ('Escape', 'Escape', None, 27), 'Enter': ('Enter', 'Enter', '\r', 13),
    'Backspace': ('Backspace', 'Backspace', None, 8), 'ArrowDown': ('ArrowDown', 'ArrowDown', None, 40),
    'Space': (' ', 'Space', ' ', 32), 'Tab': ('Tab', 'Tab', None, 9), 'l': ('l', 'KeyL', 'l', 0x4C),
})
KEYS.update({str(d): (str(d), 'Digit%d' % d, str(d), 0x30 + d) for d in range(10)})
ALT, CTRL = 1, 2   # DevTools' modifier flags


class Browser:
    """A headless Chromium with a fresh profile, and one page in it."""

    def __init__(self, width=1280, height=960, flags=()):
        self.profile = tempfile.mkdtemp(prefix='kretox-chromium-')
        flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update', '--disable-sync',
                 '--user-data-dir=' + self.profile, '--remote-debugging-port=0',
                 '--window-size=%d,%d' % (width, height)] + list(flags)
        if os.geteuid() == 0:
            flags.append('--no-sandbox')   # Chromium's sandbox refuses to run as root
        # The browser's own temporary folders go in the profile, and so are removed with it.
        environment = dict(os.environ, TMPDIR=self.profile)
        self.process = subprocess.Popen([CHROMIUM] + flags + ['about:blank'], preexec_fn=own_group_ended_with_parent,
                                        env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        text=True)
        self.socket = None
        try:
            # Without an Origin header: DevTools refuses one it was not told to allow.
            self.socket = websocket.create_connection(self._browser_url(), timeout=60, suppress_origin=True)
            self.next_id = 0
            self.events = []
            target = self.send('Target.createTarget', url='about:blank')['targetId']
            self.session = self.send('Target.attachToTarget', targetId=target, flatten=True)['sessionId']
            for domain in ('Page', 'Runtime', 'Log'):
                self.send(domain + '.enable', session=True)
        except BaseException:
            self.close()
            raise

    def _browser_url(self):
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            line = self.process.stderr.readline()
            if line.startswith('DevTools listening on '):
                # Keep reading standard error, so that Chromium never blocks on it.
                threading.Thread(target=self.process.stderr.read, daemon=True).start()
                return line.split(' ', 3)[3].strip()
            if not line and self.process.poll() is not None:
                break
        raise RuntimeError('Chromium did not start')

    def send(self, method, session=False, **params):
        self.next_id += 1
        message = {'id': self.next_id, 'method': method, 'params': params}
        if session:
            message['sessionId'] = self.session
        self.socket.send(json.dumps(message))
        while True:
            reply = json.loads(self.socket.recv())
            if reply.get('id') == self.next_id:
                if 'error' in reply:
                    raise RuntimeError('%s: %s' % (method, reply['error']))
                return reply.get('result', {})
            self.events.append(reply)

    def page(self, method, **params):
        return self.send(method, session=True, **params)

    def evaluate(self, expression):
        result = self.page('Runtime.evaluate', expression=expression, returnByValue=True, awaitPromise=True)
        if 'exceptionDetails' in result:
            raise RuntimeError('%s: %s' % (expression, result['exceptionDetails']))
        return result['result'].get('value')

    def wait_for(self, expression, seconds=30):
        return wait_until(self.evaluate, expression, seconds)

    def press(self, key, code=None, text=None, key_code=0, modifiers=0):
        """A key down and up as a person gives them (trusted events). `modifiers` as
        DevTools has them: Alt 1, Ctrl 2, Meta 4, Shift 8."""
        common = {'key': key, 'code': code or key, 'windowsVirtualKeyCode': key_code, 'modifiers': modifiers}
        down = dict(common, type='keyDown' if text else 'rawKeyDown')
        if text:
            down['text'] = text
        self.page('Input.dispatchKeyEvent', **down)
        self.page('Input.dispatchKeyEvent', type='keyUp', **common)

    def navigate(self, url):
        self.page('Page.navigate', url=url)

    def press_key(self, name, modifiers=0):
        """The key of KEYS called `name`, with DevTools' `modifiers`."""
        key, code, text, key_code = KEYS[name]
        self.press(key, code=code, text=None if modifiers & (ALT | CTRL) else text, key_code=key_code,
                   modifiers=modifiers)

    def screenshot_of(self, box):
        """A PNG of the box (CSS pixels) of the page, one pixel to a CSS pixel."""
        return base64.b64decode(self.page('Page.captureScreenshot', format='png', clip=dict(box, scale=1))['data'])

    def viewport(self, width, height, scale=1, phone=False):
        """The page's viewport exactly this size in CSS pixels, at `scale` device pixels
        to one; a phone has touch and no mouse."""
        self.page('Emulation.setDeviceMetricsOverride', width=width, height=height, deviceScaleFactor=scale,
                  mobile=phone)
        self.page('Emulation.setTouchEmulationEnabled', enabled=phone, maxTouchPoints=5 if phone else 1)
        if phone:
            self.page('Emulation.setEmitTouchEventsForMouse', enabled=True, configuration='mobile')

    def tap(self, x, y):
        """A finger's tap at (x, y) in CSS pixels."""
        self.page('Input.dispatchTouchEvent', type='touchStart', touchPoints=[{'x': x, 'y': y}])
        self.page('Input.dispatchTouchEvent', type='touchEnd', touchPoints=[])

    def click(self, x, y):
        for kind in ('mousePressed', 'mouseReleased'):
            self.page('Input.dispatchMouseEvent', type=kind, x=x, y=y, button='left', clickCount=1)

    def box(self, selector):
        """The element's box in CSS pixels."""
        return self.evaluate("(() => { const r = document.querySelector(%s).getBoundingClientRect();"
                             " return {x: r.x, y: r.y, width: r.width, height: r.height}; })()" % json.dumps(selector))

    def screenshot(self):
        return base64.b64decode(self.page('Page.captureScreenshot', format='png')['data'])

    def console_errors(self):
        """Errors the page's console showed, and exceptions it did not catch."""
        errors = []
        for event in self.events:
            method, params = event.get('method'), event.get('params', {})
            if method == 'Runtime.consoleAPICalled' and params.get('type') in ('error', 'assert'):
                errors.append(' '.join(str(a.get('value', a.get('description'))) for a in params['args']))
            elif method == 'Runtime.exceptionThrown':
                errors.append(params['exceptionDetails'].get('text', 'exception'))
            elif method == 'Log.entryAdded' and params['entry'].get('level') == 'error':
                errors.append(params['entry'].get('text', ''))
        return errors

    def close(self):
        try:
            if self.socket is not None:
                self.socket.close()
        finally:
            self._end_group()
            shutil.rmtree(self.profile, ignore_errors=True)

    def _end_group(self):
        """Ends the browser and every process of its group, and waits until none is
        left: its helpers still write to the profile as they shut down."""
        group = self.process.pid
        self._signal_group(group, signal.SIGTERM)
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self._signal_group(group, signal.SIGKILL)
            self.process.wait()
        deadline = time.monotonic() + 10
        while self._signal_group(group, 0) and time.monotonic() < deadline:
            time.sleep(0.05)
        self._signal_group(group, signal.SIGKILL)

    @staticmethod
    def _signal_group(group, number):
        """Whether any process of the group was there to get the signal."""
        try:
            os.killpg(group, number)
            return True
        except ProcessLookupError:
            return False
