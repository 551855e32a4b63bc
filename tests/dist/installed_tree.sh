#!/bin/bash
# `cmake --install` to a prefix, checked as the desktop, man and bash-completion find
# what it put there: every file in its place, the man pages render without a warning,
# the desktop entry validates and names what was installed, the icons have their
# sizes, and the programs find their module from any prefix, even a moved one.
build=$(realpath "$1")
source "$(dirname "$0")/../checks.sh"

if ! cmake --install "$build" --prefix "$work/first" >install.log 2>&1; then
    cat install.log
    echo "FAIL: cmake --install failed"
    exit 1
fi
mv first prefix
prefix=$work/prefix

icon_sizes=(16 32 48 64 128 256)
expected=(bin/kretox-intro bin/kretox-capture share/kretox-intro/kre.rsc
          share/man/man6/kretox-intro.6.gz share/man/man1/kretox-capture.1.gz
          share/applications/kretox-intro.desktop
          share/bash-completion/completions/kretox-capture share/bash-completion/completions/kretox-intro
          share/doc/kretox-intro/copyright share/doc/kretox-intro/changelog.gz)
for size in "${icon_sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/kretox-intro.png")
done
for file in "${expected[@]}"; do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
done
extra=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort | comm -23 - <(printf '%s\n' "${expected[@]}" | sort))
[ -n "$extra" ] && fail "installed but not expected: $extra"
for program in kretox-intro kretox-capture; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
done

# man finds each page by name and section in the installed tree, and renders it
# without a warning from groff.
for page in "6 kretox-intro" "1 kretox-capture"; do
    read -r section name <<<"$page"
    found=$(MANPATH="$prefix/share/man" man -w "$section" "$name" 2>&1)
    [ "$found" = "$prefix/share/man/man$section/$name.$section.gz" ] || fail "man -w $section $name: $found"
    MANWIDTH=80 man -l "$found" >"$name.txt" 2>"$name.warnings"
    zcat "$found" | groff -man -Tutf8 -ww -z 2>>"$name.warnings"
    [ -s "$name.warnings" ] && fail "$name($section) renders with warnings: $(head -3 "$name.warnings")"
    grep -q "^NAME" "$name.txt" && grep -q "^ *$name  *- " "$name.txt" || fail "$name($section) has no NAME line"
done

# The desktop entry: valid, starting an installed program, with an icon of that name
# in every size, each a square PNG of its size.
desktop=$prefix/share/applications/kretox-intro.desktop
desktop-file-validate "$desktop" >validate.txt 2>&1 || fail "desktop-file-validate: $(cat validate.txt)"
[ -s validate.txt ] && fail "desktop-file-validate warns: $(cat validate.txt)"
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$prefix/bin/$exec_program" ] || fail "the entry starts '$exec_program', which is not installed"
icon=$(sed -n 's/^Icon=//p' "$desktop")
grep -qx 'Terminal=false' "$desktop" || fail "the entry would open a terminal"
for size in "${icon_sizes[@]}"; do
    file=$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png
    shape=$(identify -format '%m %wx%h' "$file" 2>&1)
    [ "$shape" = "PNG ${size}x${size}" ] || fail "icon $icon at $size: $shape"
    # transparent at the corners, beyond the letter's outline; opaque at its middle
    corners=$(convert "$file" -format "%[fx:p{0,0}.a] %[fx:p{w-1,h-1}.a] %[fx:p{w/2,h/2}.a]" info: 2>&1)
    [ "$corners" = "0 0 1" ] || fail "icon $icon at $size: alpha at two corners and the middle is '$corners', not '0 0 1'"
done

# bash-completion finds the completion through the data directories, as it does for a
# prefix on XDG_DATA_DIRS (/usr/local and /usr are there by default).
for program in kretox-intro kretox-capture; do
    loaded=$(XDG_DATA_DIRS="$prefix/share" bash -c '
        source /usr/share/bash-completion/bash_completion || exit 1
        __load_completion "$1" && complete -p "$1"' bash "$program" 2>&1)
    [[ $loaded == *"-F _${program//-/_} $program"* ]] || fail "bash-completion does not load $program's: $loaded"
done

# From the moved prefix, run from elsewhere, the recorder plays the installed module.
mkdir elsewhere
(cd elsewhere && "$prefix/bin/kretox-capture" --seconds 1 --trace t.txt --wav w.wav >out.txt 2>err.txt)
code=$?
[ $code -eq 0 ] || fail "the installed kretox-capture exit $code: $(cat elsewhere/err.txt)"
[ -s elsewhere/err.txt ] && fail "the installed kretox-capture complained: $(cat elsewhere/err.txt)"
[ "$(stat -c %s elsewhere/w.wav 2>/dev/null || echo 0)" -gt 20000 ] || fail "no sound from the installed module"

finish "installed tree checked"
