"""Debian's Firefox ESR, headless, driven through its own Marionette protocol (no driver
of its own to install), with a PulseAudio daemon of its own to play into: without a
sound device every Firefox AudioContext stays suspended.

Runs under /usr/bin/python3."""
import base64
import json
import os
import shutil
import socket
import subprocess
import tempfile
import threading
import time

from chromium import own_group_ended_with_parent, wait_until

FIREFOX = '/usr/bin/firefox-esr'
PULSEAUDIO = '/usr/bin/pulseaudio'
# WebDriver's key values for the keys the tests press.
KEY_VALUES = {'F4': '\ue034', 'F5': '\ue035', 'Space': ' ', 'Escape': '\ue00c', 'Enter': '\ue007',
              'Control': '\ue009'}
PREFERENCES = {
    # the page's own console lines on standard output, where the test reads errors
    'devtools.console.stdout.content': True,
    # nothing of the browser's own on the network or in the way
    'browser.shell.checkDefaultBrowser': False, 'browser.startup.homepage_override.mstone': 'ignore',
    'datareporting.policy.dataSubmissionEnabled': False, 'toolkit.telemetry.reportingpolicy.firstRun': False,
    'app.update.disabledForTesting': True, 'network.captive-portal-service.enabled': False,
    'network.connectivity-service.enabled': False, 'browser.safebrowsing.malware.enabled': False,
    'browser.safebrowsing.phishing.enabled': False, 'extensions.update.enabled': False,
    'browser.newtabpage.enabled': False, 'browser.startup.page': 0,
    'messaging-system.rsexperimentloader.enabled': False, 'app.normandy.enabled': False,
    'app.shield.optoutstudies.enabled': False,
}


def free_port():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


class SoundServer:
    """A PulseAudio daemon with one null sink, in a folder of its own."""

    def __init__(self, folder):
        self.environment = dict(os.environ, HOME=folder, XDG_RUNTIME_DIR=folder, XDG_CONFIG_HOME=folder)
        os.chmod(folder, 0o700)
        subprocess.run([PULSEAUDIO, '--daemonize=yes', '--exit-idle-time=-1', '-n', '--disallow-exit=no',
                        '--load=module-native-protocol-unix', '--load=module-null-sink sink_name=null'],
                       env=self.environment, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.environment['PULSE_SERVER'] = 'unix:' + os.path.join(folder, 'pulse', 'native')

    def close(self):
        subprocess.run(['pactl', 'exit'], env=self.environment, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)


class Firefox:
    """A headless Firefox ESR with a fresh profile, and a Marionette session in it."""

    def __init__(self, width=1280, height=960, preferences=None):
        self.folder = tempfile.mkdtemp(prefix='kretox-firefox-')
        self.process = None
        self.socket = None
        self.sound = None
        self.output = []
        self.origin = None
        try:
            profile = os.path.join(self.folder, 'profile')
            os.mkdir(profile)
            port = free_port()
            with open(os.path.join(profile, 'user.js'), 'w') as f:
                for name, value in dict(PREFERENCES, **(preferences or {}), **{'marionette.port': port}).items():
                    f.write('user_pref(%s, %s);\n' % (json.dumps(name), json.dumps(value)))
            sound_folder = os.path.join(self.folder, 'sound')
            os.mkdir(sound_folder)
            self.sound = SoundServer(sound_folder)
            environment = dict(self.sound.environment, TMPDIR=self.folder, MOZ_HEADLESS='1',
                               MOZ_HEADLESS_WIDTH=str(width), MOZ_HEADLESS_HEIGHT=str(height))
            self.process = subprocess.Popen([FIREFOX, '--headless', '--marionette', '-no-remote', '-profile', profile,
                                             '--width', str(width), '--height', str(height)],
                                            preexec_fn=own_group_ended_with_parent, env=environment,
                                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            threading.Thread(target=self._read_output, daemon=True).start()
            self._connect(port)
            self.next_id = 0
            self.command('WebDriver:NewSession', capabilities={'alwaysMatch': {'acceptInsecureCerts': True}})
            self.command('WebDriver:SetWindowRect', width=width, height=height)
        except BaseException:
            self.close()
            raise

    def _read_output(self):
        for line in self.process.stdout:
            self.output.append(line.rstrip('\n'))

    def _connect(self, port):
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            try:
                self.socket = socket.create_connection(('127.0.0.1', port), timeout=60)
                self.buffer = b''
                self._receive()   # the server's greeting
                return
            except (ConnectionRefusedError, ConnectionResetError):
                if self.process.poll() is not None:
                    break
                time.sleep(0.2)
        raise RuntimeError('Firefox did not start: %s' % '\n'.join(self.output[-20:]))

    def _receive(self):
        while b':' not in self.buffer:
            self._read_more()
        length, _, rest = self.buffer.partition(b':')
        while len(rest) < int(length):
            self._read_more()
            length, _, rest = self.buffer.partition(b':')
        self.buffer = rest[int(length):]
        return json.loads(rest[:int(length)])

    def _read_more(self):
        data = self.socket.recv(1 << 16)
        if not data:
            raise RuntimeError('Firefox closed its Marionette connection')
        self.buffer += data

    def command(self, name, **parameters):
        self.next_id += 1
        data = json.dumps([0, self.next_id, name, parameters]).encode()
        self.socket.sendall(b'%d:%s' % (len(data), data))
        while True:
            reply = self._receive()
            if reply[0] == 1 and reply[1] == self.next_id:
                if reply[2]:
                    raise RuntimeError('%s: %s' % (name, reply[2]))
                return reply[3]

    def navigate(self, url):
        self.origin = url.split('/')[0] + '//' + url.split('/')[2]
        self.command('WebDriver:Navigate', url=url)

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page (a promise is awaited)."""
        return self.command('WebDriver:ExecuteScript', script='return (%s);' % expression, args=[])['value']

    def wait_for(self, expression, seconds=30):
        return wait_until(self.evaluate, expression, seconds)

    def press_key(self, *names):
        """The keys of KEY_VALUES called `names` down in turn, then up the other way round
        (a chord: 'Control', 'F5')."""
        values = [KEY_VALUES[name] for name in names]
        actions = [{'type': 'keyDown', 'value': v} for v in values] + [{'type': 'keyUp', 'value': v}
                                                                       for v in reversed(values)]
        self.command('WebDriver:PerformActions', actions=[{'type': 'key', 'id': 'keyboard', 'actions': actions}])
        self.command('WebDriver:ReleaseActions')

    def screenshot(self):
        return base64.b64decode(self.command('WebDriver:TakeScreenshot', full=False)['value'])

    def screenshot_of(self, box):
        """A PNG of the box (CSS pixels) of the page: the viewport's screenshot, cut."""
        work = os.path.join(self.folder, 'shot.png')
        with open(work, 'wb') as f:
            f.write(self.screenshot())
        geometry = '%dx%d+%d+%d' % (round(box['width']), round(box['height']), round(box['x']), round(box['y']))
        return subprocess.run(['convert', work, '-crop', geometry, '+repage', 'png:-'], check=True,
                              stdout=subprocess.PIPE).stdout

    def console_errors(self):
        """Errors the page's console showed, and exceptions it did not catch. The browser's
        own say so on the same output, under a name ("console.error: RSLoader: ..."); a
        page's console lines give their values ("console.error: \"text\""), its
        uncaught exceptions and rejections its address."""
        return [line for line in self.output
                if line.startswith('console.error: "') or
                (line.startswith('JavaScript error: ') and self.origin and self.origin in line)]

    def close(self):
        try:
            if self.socket is not None:
                try:
                    self.command('Marionette:Quit')
                except (RuntimeError, OSError):
                    pass
                self.socket.close()
        finally:
            if self.process is not None:
                try:
                    os.killpg(self.process.pid, 15)
                except ProcessLookupError:
                    pass
                try:
                    self.process.wait(timeout=15)
                except subprocess.TimeoutExpired:
                    os.killpg(self.process.pid, 9)
                    self.process.wait()
            if self.sound is not None:
                self.sound.close()
            shutil.rmtree(self.folder, ignore_errors=True)
