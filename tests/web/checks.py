"""The checks the page's tests print, one a line, and how a test script ends on them."""
import os
import shutil
import sys
import tempfile

failures = []


def check(condition, what):
    print(('ok      ' if condition else 'FAILED  ') + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def console_is_clean(browser, what=''):
    errors = browser.console_errors()
    return check(errors == [], '%sthe console shows no error %s' % (what + ': ' if what else '', errors))


def run_in_scratch(prefix, tests):
    """Runs tests(scratch) with a fresh folder that is removed afterwards; the exit code."""
    scratch = tempfile.mkdtemp(prefix=prefix)
    try:
        tests(scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if failures:
        print('%d check(s) failed' % len(failures))
        return 1
    return 0


def page_arguments(usage, count):
    """The script's `count` arguments, the first a built page's folder; None (after
    saying why) when they are not that."""
    if len(sys.argv) != count + 1:
        print(usage)
        return None
    if not os.path.isfile(os.path.join(sys.argv[1], 'page-files')):
        print('no page in %s: build it first (cmake --preset web && cmake --build --preset web)' % sys.argv[1])
        return None
    return sys.argv[1:]


def script_main(usage, count, prefix, tests):
    """A page test script's whole run: its `count` arguments checked (the first a built
    page's folder), then tests(scratch, *arguments) with a scratch folder; the exit code."""
    from chromium import stop_on_terminate
    stop_on_terminate()
    arguments = page_arguments(usage, count)
    if arguments is None:
        return 2
    return run_in_scratch(prefix, lambda scratch: tests(scratch, *arguments))
