# shellcheck shell=bash
# Sourced by the Wine tests that open no window: a fresh folder `work` of their own
# with a Wine prefix in it (wine_session.sh), both gone when the test ends, and `fail`
# to count what went wrong.
set -uo pipefail
work=$(mktemp -d)
source "$(dirname "${BASH_SOURCE[0]}")/wine_session.sh"
trap 'end_wine; rm -rf "$work"' EXIT
unset DISPLAY
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
wine_ready "$work/wineboot.log" || { cat "$work/wineboot.log" >&2; fail "cannot make a Wine prefix"; exit 1; }
