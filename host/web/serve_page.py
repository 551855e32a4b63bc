"""Serves the built web page, and nothing else of the folder it is in: the names the
build listed in PAGE_FOLDER/page-files. Each is sent compressed when the browser takes
it and the build wrote it so (.br, then .gz), with an ETag; every answer says to ask
again before using a kept copy, and a copy that is still good costs a 304.

usage: python3 serve_page.py [--host HOST] [--port PORT] PAGE_FOLDER
       (defaults: 127.0.0.1 and 8000; a host other than this machine's loopback is
       served to the network, with a warning)"""
import argparse
import email.utils
import http.server
import ipaddress
import os
import socket
import sys

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.png': 'image/png',
}
OTHER_TYPE = 'application/octet-stream'   # the module
# The compressed forms the build writes, the better first.
ENCODINGS = (('br', '.br'), ('gzip', '.gz'))
# The names are not tied to the content, so a kept copy is checked each time.
CACHE_CONTROL = 'no-cache'
INDEX = 'index.html'
LIST = 'page-files'


def page_names(folder):
    with open(os.path.join(folder, LIST), encoding='utf-8') as f:
        return {line.strip() for line in f if line.strip()}


def accepted(header):
    """The content codings an Accept-Encoding header takes (q=0 refuses one)."""
    taken = set()
    for item in (header or '').split(','):
        name, _, parameters = item.strip().partition(';')
        quality = parameters.strip()
        if quality.startswith('q='):
            try:
                if float(quality[2:]) == 0:
                    continue
            except ValueError:
                continue
        if name:
            taken.add(name.strip().lower())
    return taken


class PageHandler(http.server.BaseHTTPRequestHandler):
    """Answers GET and HEAD for the page's files in `folder`."""
    folder = None
    protocol_version = 'HTTP/1.1'

    def do_GET(self):
        self.answer(send_body=True)

    def do_HEAD(self):
        self.answer(send_body=False)

    def log_message(self, *args):
        pass

    def refuse(self, status):
        self.send_response(status)
        self.send_header('Content-Length', '0')
        self.end_headers()

    def answer(self, send_body):
        name = self.path.split('?', 1)[0].split('#', 1)[0].lstrip('/') or INDEX
        try:
            names = page_names(self.folder)
        except OSError:
            names = set()
        if name not in names:
            self.refuse(404)
            return
        path = os.path.join(self.folder, name)
        taken = accepted(self.headers.get('Accept-Encoding'))
        coding = None
        for candidate, suffix in ENCODINGS:
            if candidate in taken and os.path.isfile(path + suffix):
                coding, path = candidate, path + suffix
                break
        try:
            f = open(path, 'rb')
        except OSError:
            self.refuse(404)
            return
        with f:
            status = os.fstat(f.fileno())
            tag = '"%x-%x-%s"' % (status.st_mtime_ns, status.st_size, coding or 'identity')
            if tag in [t.strip() for t in (self.headers.get('If-None-Match') or '').split(',')]:
                self.send_response(304)
                self.send_header('ETag', tag)
                self.send_header('Cache-Control', CACHE_CONTROL)
                self.send_header('Vary', 'Accept-Encoding')
                self.end_headers()
                return
            self.send_response(200)
            self.send_header('Content-Type', TYPES.get(os.path.splitext(name)[1], OTHER_TYPE))
            self.send_header('Content-Length', str(status.st_size))
            if coding:
                self.send_header('Content-Encoding', coding)
            self.send_header('Vary', 'Accept-Encoding')
            self.send_header('ETag', tag)
            self.send_header('Last-Modified', email.utils.formatdate(status.st_mtime, usegmt=True))
            self.send_header('Cache-Control', CACHE_CONTROL)
            self.send_header('X-Content-Type-Options', 'nosniff')
            self.end_headers()
            if send_body:
                try:
                    self.wfile.write(f.read())
                except (BrokenPipeError, ConnectionResetError):
                    return
                self.sent(name, status.st_size)

    def sent(self, name, size):
        """Told of each file sent, with the bytes it took on the wire."""


def handler_for(folder, handler_class=PageHandler):
    return type('PageFolderHandler', (handler_class,), {'folder': os.path.abspath(folder)})


class PageServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, folder, host='127.0.0.1', port=0, handler_class=PageHandler):
        if ':' in host:
            self.address_family = socket.AF_INET6
        super().__init__((host, port), handler_for(folder, handler_class))


def is_loopback(host):
    try:
        return ipaddress.ip_address(host).is_loopback
    except ValueError:
        return host == 'localhost'


def main():
    parser = argparse.ArgumentParser(description='Serves the built web page.')
    parser.add_argument('--host', default='127.0.0.1', help='the address to listen on (default 127.0.0.1)')
    parser.add_argument('--port', type=int, default=8000, help='the port (default 8000; 0 takes a free one)')
    parser.add_argument('folder', help='the built page (build/web)')
    arguments = parser.parse_args()
    if not os.path.isfile(os.path.join(arguments.folder, LIST)):
        sys.exit('serve_page: no page in %s (no %s): build it first' % (arguments.folder, LIST))
    try:
        server = PageServer(arguments.folder, arguments.host, arguments.port)
    except OSError as error:
        sys.exit('serve_page: cannot listen on %s port %d: %s' % (arguments.host, arguments.port, error.strerror))
    if not is_loopback(arguments.host):
        print('serve_page: warning: serving to the network on %s, not to this machine alone' % arguments.host,
              file=sys.stderr)
    host, port = server.server_address[:2]
    shown = '[%s]' % host if ':' in host else host
    print('The intro is on http://%s:%d/ (Ctrl+C stops the server)' % (shown, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == '__main__':
    main()
