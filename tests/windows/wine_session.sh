# shellcheck shell=bash
# Sourced by the Wine tests once `work` is their own fresh folder: a Wine of their own
# there (a new prefix, no debug output, no offer to install .NET or a browser engine),
# made before the first program runs, since making it takes several seconds.
# end_wine ends every Wine process of the prefix; the test calls it before it removes
# `work`, however it ends.
export WINEPREFIX=$work/wine
# Wine's server keeps its socket in a folder of TMPDIR, which outlives the server.
export TMPDIR=$work
# Wine names Linux files in the locale's character set; the programs' names are UTF-8,
# as on the desktops they run on, whatever locale the suite was started in.
export LC_ALL=C.UTF-8
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
wine_ready() {   # ERRORS-FILE: false, with Wine's output there, when the prefix cannot be made
    timeout -k 5 120 wineboot --init >"$1" 2>&1
}
end_wine() {
    timeout -k 5 30 wineserver -k 2>/dev/null
    timeout -k 5 30 wineserver -w 2>/dev/null
    return 0
}
