#!/bin/bash
# Brings the web page in PAGE_FOLDER up to date with this tree before the browser test
# plays it: set up with the web preset the first time (again when the warnings rule
# asked for differs), then built, which costs a second when nothing changed. A folder
# set up from another tree is refused, so that the test never plays other sources.
# Usage: build_page.sh SOURCE_DIR PAGE_FOLDER WERROR JOBS
set -euo pipefail
source=$(realpath -m "$1")
page=$2
werror=$3
jobs=$4
cache=$page/CMakeCache.txt
toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

if [ -f "$cache" ]; then
    built_from=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")
    if [ "$(realpath -m "$built_from")" != "$source" ]; then
        echo "$page is the page of another tree ($built_from), not of $source:" \
             "set KX_WEB_PAGE_FOLDER to a folder of this tree's own" >&2
        exit 1
    fi
fi
if [ ! -f "$toolchain" ]; then
    echo "skipped: the page is built with Emscripten, which is not installed (tools/install-deps web installs it)"
    exit 77
fi
if [ ! -f "$cache" ] || ! grep -qx "KX_WERROR:BOOL=$werror" "$cache"; then
    (cd "$source" && cmake --preset web -B "$page" -DKX_WERROR="$werror")
fi
cmake --build "$page" -j"$jobs"
