"""The page's server (host/web/serve_page.py, what ./run-web runs), on a folder made
here: only the files the build lists, each compressed as the browser takes it, with
an ETag that answers 304 and a Cache-Control; quiet; --host beyond loopback warns.

usage: /usr/bin/python3 serve_page_test.py"""
import gzip
import http.client
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(HERE, '..', '..', 'host', 'web', 'serve_page.py')
sys.path.insert(0, os.path.dirname(SERVER))
import serve_page  # noqa: E402
sys.path.insert(0, HERE)
from checks import check, run_in_scratch  # noqa: E402

def make_page(folder):
    files = {'index.html': b'<!doctype html><title>t</title>' * 20, 'page.js': b'let a = 1;\n' * 50,
             'kretox-intro.wasm': b'\0asm' + b'\1' * 300, 'kre.rsc': b'M.K.' * 100}
    for name, data in files.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)
    with open(os.path.join(folder, 'page.js.gz'), 'wb') as f:
        f.write(gzip.compress(files['page.js']))
    with open(os.path.join(folder, 'page.js.br'), 'wb') as f:
        f.write(b'brotli stand-in')
    with open(os.path.join(folder, 'CMakeCache.txt'), 'w') as f:
        f.write('KX_SECRET:STRING=1\n')
    with open(os.path.join(folder, 'page-files'), 'w') as f:
        f.write('\n'.join(files) + '\n')
    return files


def get(port, path, headers=None, method='GET'):
    connection = http.client.HTTPConnection('127.0.0.1', port, timeout=10)
    try:
        connection.request(method, path, headers=headers or {})
        response = connection.getresponse()
        return response.status, dict((k.lower(), v) for k, v in response.getheaders()), response.read()
    finally:
        connection.close()


def answers_test(folder, files):
    import threading
    server = serve_page.PageServer(folder, '127.0.0.1', 0)
    port = server.server_address[1]
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        status, headers, body = get(port, '/')
        check(status == 200 and body == files['index.html'] and headers['content-type'].startswith('text/html'),
              '/ is index.html (%d, %s)' % (status, headers.get('content-type')))
        check(headers.get('cache-control') == 'no-cache' and 'etag' in headers,
              'with Cache-Control: no-cache and an ETag (%s)' % headers.get('cache-control'))
        for path in ('/CMakeCache.txt', '/page-files', '/../CMakeCache.txt', '/page.js.gz', '/nothing'):
            check(get(port, path)[0] == 404, '%s is not served' % path)
        status, headers, body = get(port, '/page.js', {'Accept-Encoding': 'gzip, deflate'})
        check(headers.get('content-encoding') == 'gzip' and gzip.decompress(body) == files['page.js'] and
              headers.get('vary') == 'Accept-Encoding', 'page.js goes gzipped to a browser that takes gzip')
        status, headers, body = get(port, '/page.js', {'Accept-Encoding': 'gzip, br'})
        check(headers.get('content-encoding') == 'br' and body == b'brotli stand-in',
              'and as brotli to one that takes it')
        status, headers, body = get(port, '/page.js', {'Accept-Encoding': 'br;q=0, gzip;q=0'})
        check('content-encoding' not in headers and body == files['page.js'], 'and plain to one that refuses both')
        status, headers, body = get(port, '/kre.rsc', {'Accept-Encoding': 'gzip, br'})
        check('content-encoding' not in headers and body == files['kre.rsc'],
              'a file with no compressed copy goes plain')
        status, headers, body = get(port, '/kretox-intro.wasm')
        check(headers.get('content-type') == 'application/wasm', 'the program is application/wasm')
        tag = get(port, '/page.js', {'Accept-Encoding': 'gzip'})[1]['etag']
        status, headers, body = get(port, '/page.js', {'Accept-Encoding': 'gzip', 'If-None-Match': tag})
        check(status == 304 and body == b'', 'a copy still good costs a 304')
        status, headers, body = get(port, '/page.js', {'If-None-Match': tag})
        check(status == 200, 'the plain form has a tag of its own')
        status, headers, body = get(port, '/page.js', method='HEAD')
        check(status == 200 and body == b'' and headers['content-length'] == str(len(files['page.js'])),
              'HEAD answers the headers alone')
    finally:
        server.shutdown()
        server.server_close()


def quiet_and_warning_test(folder):
    """Run as ./run-web runs it: one line saying where; a warning beyond loopback."""
    for host, warned in (('127.0.0.1', False), ('0.0.0.0', True)):
        process = subprocess.Popen([sys.executable, SERVER, '--host', host, '--port', '0', folder],
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            line = process.stdout.readline()
            port = int(line.rsplit(':', 1)[1].split('/')[0])
            for _ in range(3):
                get(port, '/')
        finally:
            process.terminate()
            out, err = process.communicate(timeout=10)
        check(line.startswith('The intro is on http://') and out == '',
              '--host %s: one line says where it serves (%r), and nothing per request' % (host, line.strip()))
        check(('warning' in err) == warned, '--host %s: %s' % (host, 'a warning' if warned else 'no warning'))


def main():
    def tests(folder):
        files = make_page(folder)
        answers_test(folder, files)
        quiet_and_warning_test(folder)
    return run_in_scratch('kretox-serve-test-', tests)


if __name__ == '__main__':
    sys.exit(main())
