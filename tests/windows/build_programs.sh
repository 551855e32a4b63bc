#!/bin/bash
# Brings the Windows programs in FOLDER up to date with this tree before Wine runs them:
# set up with the windows preset the first time (again when the warnings rule asked
# for differs), then built, which costs a second when nothing changed. A folder set up
# from another tree is refused, so that the tests never run other sources.
# Usage: build_programs.sh SOURCE_DIR FOLDER WERROR JOBS
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 SOURCE_DIR FOLDER WERROR JOBS" >&2; exit 2; }
source=$(realpath -m "$1") folder=$2 werror=$3 jobs=$4
cache=$folder/CMakeCache.txt

if [ -f "$cache" ]; then
    from=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")
    [ "$(realpath -m "$from")" = "$source" ] || {
        echo "$folder holds the Windows programs of $from, not of $source:" \
             "set KX_WINDOWS_FOLDER to a folder of this tree's own" >&2
        exit 1
    }
fi
command -v x86_64-w64-mingw32-g++-posix >/dev/null || {
    echo "the Windows programs are built with MinGW-w64, which is not installed" \
         "(tools/install-deps web installs it)" >&2
    exit 1
}
if [ ! -f "$cache" ] || ! grep -qx "KX_WERROR:BOOL=$werror" "$cache"; then
    (cd "$source" && cmake --preset windows -B "$folder" -DKX_WERROR="$werror")
fi
cmake --build "$folder" -j"$jobs"
