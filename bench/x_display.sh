# shellcheck shell=bash
# Sourced by the window benchmarks once they have `work`, a folder of their own.
# -noreset: without it the server resets whenever its last client leaves (between two
# xdotool calls, say), and a program that connects during the reset is refused.

# A virtual X server of SCREEN (WIDTHxHEIGHTxDEPTH) on a free display number: sets
# xvfb_pid, exports DISPLAY, and SDL_AUDIODRIVER=dummy, which takes the samples at the
# real pace.
start_display() {   # SCREEN
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
    xvfb_pid=$!
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$(cat "$work/display")"
    export SDL_AUDIODRIVER=dummy
}
