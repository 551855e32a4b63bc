#!/bin/bash
# The Windows release archive, made by cpack from the windows preset's build into a
# folder of the test's own: at most 3 MB, the files the README names, and a program
# run from it under Wine, elsewhere, finds the module beside itself.
# Usage: archive.sh WINDOWS_FOLDER VERSION
folder=$(realpath "$1")
version=$2
source "$(dirname "$0")/headless_wine.sh"
name=kretox-intro-$version-windows-x64
limit=$((3 * 1024 * 1024))

(cd "$work" && cpack --config "$folder/CPackConfig.cmake" -B "$work/made" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; exit 1; }
zip=$work/made/$name.zip
[ -f "$zip" ] || { fail "no $name.zip: $(ls "$work/made")"; exit 1; }
size=$(stat -c %s "$zip")
echo "$name.zip: $size bytes"
[ "$size" -le "$limit" ] || fail "the archive has $size bytes, more than $limit"
mkdir "$work/unpacked" && (cd "$work/unpacked" && python3 -m zipfile -e "$zip" .) || fail "cannot unpack"
for file in kretox-intro.exe kretox-capture.exe kre.rsc README.txt licences/SDL2.txt licences/libxmp.txt \
            licences/libpng.txt licences/zlib.txt licences/gcc-runtime.txt licences/mingw-w64.txt; do
    [ -s "$work/unpacked/$name/$file" ] || fail "the archive lacks $file"
done

mkdir "$work/elsewhere"
(cd "$work/elsewhere" && timeout -k 5 120 wine "$work/unpacked/$name/kretox-capture.exe" --keys F4@0,SPACE@300 \
    --wav sound.wav >"$work/out" 2>"$work/err")
code=$?
[ "$code" = 0 ] && [ ! -s "$work/err" ] ||
    fail "kretox-capture.exe from the archive: exit code $code; standard error: $(head -c 600 "$work/err")"
[ "$(stat -c %s "$work/elsewhere/sound.wav" 2>/dev/null || echo 0)" -gt 100000 ] ||
    fail "kretox-capture.exe from the archive recorded no music"

[ "$failures" = 0 ] && echo "the Windows archive: all passed"
exit $((failures > 0))
