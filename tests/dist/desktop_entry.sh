#!/bin/bash
# "Open with" on a module, as a desktop does it, under a virtual X server: the entry
# `cmake --install` puts in place, registered as a package's trigger registers it
# (update-desktop-database), is offered by GLib for what a .mod file is, and GLib's
# launcher (gio launch) runs its Exec line with the file. The intro gets the file as
# its one argument, plays it, and names it when it is no module.
# Usage: desktop_entry.sh BUILD
build=$(realpath "$1")
title="KRETOX Intro"
source "$(dirname "$0")/../window/x_session.sh"

if ! cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    fail "cmake --install failed"
    report "desktop entry"
fi
prefix=$work/prefix
update-desktop-database "$prefix/share/applications" || fail "update-desktop-database failed"
export PATH="$prefix/bin:$PATH" XDG_DATA_DIRS="$prefix/share:/usr/share" XDG_DATA_HOME="$work/home/share"
entry=$prefix/share/applications/kretox-intro.desktop

mkdir -p "$work/My Songs"
good="$work/My Songs/old tune.mod"
bad="$work/My Songs/broken.mod"
cp "$build/kre.rsc" "$good"
printf 'no module at all\n' >"$bad"

# The file is the Exec line's %f: GLib adds one to a line without it, but launchers
# that keep to the desktop entry rules pass no file then.
grep -q '^Exec=[^ ]* %f$' "$entry" || fail "the Exec line takes no file: $(grep '^Exec=' "$entry")"

# What the file manager sees: the file's type, and kretox-intro among its applications.
type=$(gio info -a standard::content-type "$good" | sed -n 's/^ *standard::content-type: //p')
grep -q "^MimeType=\(.*;\)\?$type;" "$entry" || fail "a .mod file is '$type', which the entry does not name"
gio mime "$type" >"$work/offered" 2>&1
grep -q "kretox-intro.desktop" "$work/offered" || fail "GLib does not offer the entry for $type: $(cat "$work/offered")"

# The program the desktop started, found by its window: sets window and launched (its PID).
launch() {   # FILE
    : >"$work/out"
    : >"$work/err"
    launched=
    bounded gio launch "$entry" "$1" >"$work/out" 2>"$work/err" || { fail "gio launch $1 failed"; return 1; }
    window=$(find_window "$title")
    [ -n "$window" ] || { fail "no window for $1"; return 1; }
    launched=$(xdo getwindowpid "$window")
    local argv
    argv=$(tr '\0' '|' <"/proc/$launched/cmdline")
    [ "$argv" = "kretox-intro|$1|" ] || fail "the desktop ran '$argv', not kretox-intro with the file"
    xdo windowfocus --sync "$window" 2>/dev/null
}

# It is no child of ours: waits up to 10 s for its end, then ends it.
ended() {   # WHAT
    for _ in $(seq 100); do
        kill -0 "$launched" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -KILL "$launched" 2>/dev/null
    fail "$1: the program did not end"
}

credit="Intro by: Jalvin Morrek of Kretox * Version 1.3"
# The module with a blank in its path: on the Sound Blaster, the music goes to SDL's
# disk driver, and it is the module's (not silence).
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
if launch "$good"; then
    xdo key F3
    sleep 2
    xdo key space
    ended "the module"
    [ "$(cat "$work/out")" = "$credit" ] || fail "the module: standard output '$(cat "$work/out")'"
    grep -q '^music:' "$work/err" && fail "the module was not played: $(cat "$work/err")"
    levels=$(od -An -v -tu1 -w1 "$work/sound.raw" 2>/dev/null | sort -u | wc -l)
    [ "$levels" -gt 16 ] || fail "the module: the sound has $levels levels, not music"
fi
# No module at all: the show runs silent and names the file it was given.
if launch "$bad"; then
    xdo key F3
    sleep 1
    xdo key space
    ended "no module"
    grep -qF "music: $bad: " "$work/err" || fail "no module: not named on standard error: $(cat "$work/err")"
fi
report "desktop entry: 'Open with' plays the module"
