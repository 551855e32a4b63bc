#!/bin/bash
# The Debian package as `cpack -G DEB` makes it from the build, read with dpkg-deb and
# never installed: its name, its control fields with the runtime libraries' packages,
# the same files as `cmake --install` to /usr, stripped programs of its version that run,
# the licence of LICENSE in its copyright file, its changelog; and lintian, where it is
# installed, finds no error and no warning in it.
# Usage: debian_package.sh BUILD VERSION SOURCE BUILD-TYPE
build=$(realpath "$1")
version=$2
source_dir=$(realpath "$3")
build_type=$4
source "$(dirname "$0")/../checks.sh"

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >cpack.log 2>&1; then
    cat cpack.log
    echo "FAIL: cpack -G DEB failed"
    exit 1
fi
arch=$(dpkg --print-architecture)
package=$work/out/kretox-intro_${version}_$arch.deb
made=$(cd out && ls ./*.deb)
[ "$made" = "./kretox-intro_${version}_$arch.deb" ] || fail "cpack made '$made'"
[ -f "$package" ] || { echo "FAIL: no package"; exit 1; }

field() { dpkg-deb -f "$package" "$1"; }
[ "$(field Package)" = kretox-intro ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = misc ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
# (sed reads to the end: a reader that stops early can kill dpkg-deb by SIGPIPE, which
# then leaves its temporary folder behind)
[ "$(field Description | sed -n 1p)" != "" ] || fail "no Description"
long_lines=$(field Description | awk 'length($0) > 79')
[ -n "$long_lines" ] && fail "Description lines longer than 80 columns: $long_lines"

# The runtime libraries' packages, each with the least version the programs need
# (what dpkg-shlibdeps writes), and no -dev package.
depends=$(field Depends)
IFS=, read -ra entries <<<"$depends"
for library in libsdl2-2.0-0 libxmp4 libpng16-16 zlib1g libc6 libstdc++6; do
    found=no
    for entry in "${entries[@]}"; do
        [[ $entry == " $library (>= "*")" || $entry == "$library (>= "*")" ]] && found=yes
    done
    [ $found = yes ] || fail "Depends lacks '$library (>= ...)': $depends"
done
[[ $depends == *-dev* ]] && fail "Depends names a -dev package: $depends"

# The package holds what `cmake --install` puts under /usr, file for file.
DESTDIR=$work/stage cmake --install "$build" --prefix /usr >install.log 2>&1 || fail "cmake --install: $(cat install.log)"
(cd stage && find . -type f | sort) >installed.txt
dpkg-deb -c "$package" | awk '$1 !~ /^d/ { print $6 }' | sort >packaged.txt
diff installed.txt packaged.txt >contents.diff || fail "package and install differ (< install, > package): $(cat contents.diff)"
dpkg-deb -c "$package" | awk '$2 != "root/root" { print }' >owners.txt
[ -s owners.txt ] && fail "files not owned by root: $(head -3 owners.txt)"

# Unpacked (not installed), its programs are stripped and the recorder runs, finding
# the module under the package's own share/kretox-intro.
dpkg-deb -x "$package" root || fail "dpkg-deb -x failed"
for program in kretox-intro kretox-capture; do
    description=$(file -b "root/usr/bin/$program")
    [[ $description == *ELF*", stripped"* ]] || fail "usr/bin/$program is not a stripped program: $description"
done
# Both say the package's version and their licence, with no display needed.
for program in kretox-intro kretox-capture; do
    said=$(env -u DISPLAY -u WAYLAND_DISPLAY "root/usr/bin/$program" --version 2>&1)
    [ "$(sed -n 1p <<<"$said")" = "$program $version" ] || fail "$program --version said '$said', the package is $version"
    [ "$(sed -n 2p <<<"$said")" = "Copyright (C) the kretox-intro authors" ] || fail "$program --version: no copyright line: $said"
    [[ $said == *"License: MIT"*"Dmitry Bolkhovityanov"* ]] || fail "$program --version names no licence: $said"
done

# The copyright file holds both licences of LICENSE, word for word, and the changelog
# is Debian's, of this version.
doc=root/usr/share/doc/kretox-intro
copyright=$doc/copyright
[ -f "$copyright" ] || fail "no usr/share/doc/kretox-intro/copyright"
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright" ||
    fail "the copyright file is not machine-readable"
licence=$source_dir/LICENSE
while IFS= read -r line; do
    [ -z "$line" ] || grep -qxF " $line" "$copyright" || fail "the copyright file lacks LICENSE's line '$line'"
done < <(sed -n '/^Permission is hereby granted/,/^SOFTWARE\.$/p' "$licence"; sed -n 's/^  //; /^Copyright ©/,$p' "$licence")
zcat "$doc/changelog.gz" >changelog 2>/dev/null || fail "no usr/share/doc/kretox-intro/changelog.gz"
said=$(dpkg-parsechangelog -l changelog -S Version 2>&1)
[ "$said" = "$version" ] || fail "the changelog's last version is '$said', the package is $version"
mkdir elsewhere
(cd elsewhere && ../root/usr/bin/kretox-capture --seconds 1 --trace t.txt >out.txt 2>err.txt)
code=$?
[ $code -eq 0 ] || fail "the packaged kretox-capture exit $code: $(cat elsewhere/err.txt)"
[ -s elsewhere/err.txt ] && fail "the packaged kretox-capture complained: $(cat elsewhere/err.txt)"
[ "$(tail -n 1 elsewhere/t.txt 2>/dev/null)" = "exit 0" ] || fail "the packaged kretox-capture's trace does not end in 'exit 0'"

# lintian, as a distribution's reviewer runs it: any error (E:), warning (W:) or note
# (I:, where a missing hardening flag or a needless section shows) fails; its whole
# report is shown. A Debug build goes without fortified functions (they need the
# optimiser), so there the notes are only shown.
levels=error,warning,info
[ "$build_type" = Debug ] && levels=error,warning
if command -v lintian >/dev/null; then
    # Its own temporary files go where the test's do: it leaves some behind.
    mkdir -p "$work/lintian-tmp"
    TMPDIR=$work/lintian-tmp lintian --fail-on "$levels" --display-info --pedantic "$package" >lintian.txt 2>lintian.err
    code=$?
    cat lintian.txt
    [ $code -eq 2 ] && fail "lintian reports errors, warnings or notes (above)"
    [ $code -eq 0 ] || [ $code -eq 2 ] || fail "lintian failed (exit $code): $(grep -v 'root privileges' lintian.err)"
else
    echo "lintian is not installed: the package was not checked by it (tools/install-deps installs it)"
fi

finish "package $(basename "$package") checked"
