# shellcheck shell=bash
# Sourced by the shell tests: a fresh folder to work in, removed at the end, and
# failures counted so one run reports them all.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The last line of a test: its verdict as the exit code.
finish() {
    [ $failures -eq 0 ] || exit 1
    echo "$*"
}
