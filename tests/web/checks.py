"""The checks the page's tests print, one a line, and how a test script ends on them."""
import shutil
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
