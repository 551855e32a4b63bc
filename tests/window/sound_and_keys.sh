#!/bin/bash
# The intro in its real window, with SDL's disk audio driver standing for the sound
# card: what the window asks of SDL for its sound device and for fullscreen (noted by a
# library loaded before SDL), the sound it gave the device against kretox-capture's WAV
# for the same keys, and held keys: the X server's key repeat on, Backspace held at the
# rate prompt, Alt+Enter and Ctrl+F5 held in the show.
# Usage: sound_and_keys.sh INTRO CAPTURE SDL-ASKS-LIBRARY
program=$(realpath "$1")
capture=$(realpath "$2")
asks_library=$(realpath "$3")
title="KRETOX Intro"
source "$(dirname "$0")/x_session.sh"
here=$(dirname "$0")

# SDL's numbers for what is asked: signed 16-bit samples in the machine's order, and
# fullscreen at the desktop's own size (no change of video mode).
signed_16_bits=0x8010
desktop_fullscreen=0x00001001
windowed=0x00000000

# The sanitizers' runtime would have to come first among the libraries loaded.
[ -z "${ASAN_OPTIONS:-}" ] || export ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0"

# Held keys repeat after 0.2 s, 30 times a second.
limited 10 xset r on
limited 10 xset r rate 200 30

start_with_disk_sound() {
    rm -f "$work/disk.raw" "$work/asks"
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/disk.raw" LD_PRELOAD="$asks_library" \
        KX_SDL_ASKS="$work/asks" start_program
}

# The sound device asked for once, at RATE, as the intro's samples are, with a buffer
# of at most 1/20 s (a longer one puts the sound noticeably behind the picture).
asked_sound() {   # WHAT RATE
    local what=$1 rate=$2 lines
    lines=$(grep '^audio ' "$work/asks")
    read -r _ _ freq _ format _ channels _ samples _ changes <<<"$lines"
    if [ "$(wc -l <<<"$lines")" != 1 ] || [ "$freq" != "$rate" ] || [ "$format" != "$signed_16_bits" ] ||
        [ "$channels" != 1 ] || [ "$changes" != 0x0 ] || [ $((samples * 20)) -gt "$rate" ]; then
        fail "$what: the window asked SDL for '$lines'; expected one device at $rate Hz, format" \
             "$signed_16_bits, 1 channel, at most $((rate / 20)) samples a buffer, no changes allowed"
    fi
}

# The sound the device was given: the recording's for the same keys, at the pace of the show.
same_sound() {   # WHAT SHOW-SECONDS CAPTURE-OPTIONS...
    local what=$1 seconds=$2
    shift 2
    if ! bounded "$capture" "$@" --seconds 30 --wav "$work/recorded.wav" "$program_dir/kre.rsc" >/dev/null; then
        fail "$what: kretox-capture $* failed"
        return
    fi
    bounded /usr/bin/python3 -B "$here/same_sound.py" "$work/disk.raw" "$work/recorded.wav" "$seconds" >&2 ||
        fail "$what: the window's sound differs from the recording's"
}
program_dir=$(dirname "$program")

# ---- F10, a rate typed over a held Backspace, the show with Alt+Enter held, then
# tapped: one device at the typed rate, fullscreen on once while held, off at the tap,
# and the show still running.
if start_with_disk_sound; then
    xdo key F10
    sleep 0.3
    xdo type 999
    xdo keydown BackSpace
    sleep 1
    xdo keyup BackSpace
    xdo type 16000
    xdo key Return
    began=$(date +%s.%N)
    sleep 1
    # Alt let go first: Enter's repeats go on without it for a moment, and stay the window's.
    xdo keydown alt+Return
    sleep 1
    xdo keyup alt
    sleep 0.2
    xdo keyup Return
    sleep 0.5
    running "$program_pid" || fail "Alt+Enter held: the show ended when Alt was let go before Enter"
    xdo key alt+Return
    sleep 1
    xdo key space
    ended=$(date +%s.%N)
    finish_program 0 "F10 at a typed 16000 Hz"
    asked_sound "F10 at 16000 Hz (typed over a held Backspace)" 16000
    [ "$(grep -v '^audio ' "$work/asks")" = "fullscreen $desktop_fullscreen"$'\n'"fullscreen $windowed" ] ||
        fail "Alt+Enter held, then tapped: the window asked SDL for '$(grep -v '^audio ' "$work/asks" | head -n 8 | tr '\n' ' ')';" \
             "expected fullscreen $desktop_fullscreen once, then $windowed"
    same_sound "F10 at 16000 Hz" "$(awk "BEGIN{print $ended - $began}")" --sound F10 --rate 16000
fi

# ---- Enter held at the menu (which ignores it), Alt pressed while it repeats: no
# fullscreen. Then F4, the Sound Blaster at 20000 Hz, as the README's table has it, with
# Ctrl+F5 held in the show: one picture saved.
if start_with_disk_sound; then
    rm -f "$work"/kretox-*.png
    xdo keydown Return
    sleep 0.4
    xdo keydown alt
    sleep 0.5
    xdo keyup alt
    xdo keyup Return
    xdo key F4
    began=$(date +%s.%N)
    sleep 0.5
    xdo keydown ctrl+F5
    sleep 1
    xdo keyup ctrl
    sleep 0.2
    xdo keyup F5
    sleep 0.5
    running "$program_pid" || fail "Ctrl+F5 held: the show ended when Ctrl was let go before F5"
    xdo key space
    ended=$(date +%s.%N)
    finish_program 0 "F4"
    asked_sound "F4" 20000
    ! grep -q '^fullscreen' "$work/asks" ||
        fail "Enter's repeats with Alt pressed meanwhile: the window asked SDL for" \
             "'$(grep '^fullscreen' "$work/asks" | head -n 4 | tr '\n' ' ')'; expected no fullscreen"
    saved=$(cd "$work" && echo kretox-*.png)
    [ "$saved" = kretox-001.png ] || fail "Ctrl+F5 held: saved '$saved', expected kretox-001.png alone"
    same_sound "F4" "$(awk "BEGIN{print $ended - $began}")" --sound F4
fi

report "window sound and held keys"
