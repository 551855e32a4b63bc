#!/bin/bash
# tools/install-deps with stand-ins for dpkg-query, id, sudo and apt-get first on PATH,
# so nothing is installed: what it asks apt for (without Recommends, each package once)
# and what it says when sudo refuses (nothing of installing before sudo has granted).
# Usage: install_deps.sh INSTALL-DEPS
install_deps=$(realpath "$1")
source "$(dirname "$0")/../checks.sh"

mkdir bin
stand_in() {   # NAME BODY
    printf '#!/bin/bash\n%s\n' "$2" >"bin/$1"
    chmod +x "bin/$1"
}
# Nothing is installed but build-essential; the user is not root; apt-get notes its words.
stand_in dpkg-query '[ "${@: -1}" = build-essential ] && printf installed; exit 0'
stand_in id 'echo 1000'
stand_in apt-get 'echo "$*" >>"'"$work"'/apt-get.txt"'

# sudo grants: one update, then one install without Recommends of each missing package once.
stand_in sudo 'if [ "$1" = -v ]; then exit 0; fi; shift; exec "$@"'
PATH="$work/bin:$PATH" "$install_deps" web >out.txt 2>err.txt
code=$?
[ $code -eq 0 ] || fail "with sudo: exit $code: $(cat err.txt)"
[ "$(sed -n 1p apt-get.txt)" = update ] || fail "apt-get was not asked to update first: $(cat apt-get.txt)"
install=$(sed -n 2p apt-get.txt)
[[ $install == "install -y --no-install-recommends "* ]] || fail "apt-get install: '$install'"
read -ra asked <<<"${install#install -y --no-install-recommends }"
[ "$(printf '%s\n' "${asked[@]}" | sort | uniq -d)" = "" ] || fail "asked twice: $(printf '%s\n' "${asked[@]}" | sort | uniq -d)"
[[ " ${asked[*]} " == *" dpkg-dev "* && " ${asked[*]} " == *" lintian "* ]] || fail "dpkg-dev or lintian not asked for"
[[ " ${asked[*]} " == *" build-essential "* ]] && fail "build-essential, installed, was asked for"
[ "$(head -n 1 out.txt)" = "Installing: ${asked[*]}" ] || fail "said '$(head -n 1 out.txt)'"

# sudo refuses: no "Installing", apt-get untouched, the administrator's command named.
rm -f apt-get.txt
stand_in sudo 'echo "Sorry, user may not run sudo." >&2; exit 1'
PATH="$work/bin:$PATH" "$install_deps" build >out.txt 2>err.txt
code=$?
[ $code -eq 1 ] || fail "sudo refusing: exit $code, not 1"
grep -q Installing out.txt err.txt && fail "said Installing before sudo refused: $(cat out.txt err.txt)"
[ -e apt-get.txt ] && fail "apt-get ran though sudo refused"
grep -q '^install-deps: installing needs root, and sudo refused; ' err.txt || fail "refusal not told: $(cat err.txt)"
grep -qx '    apt-get update && apt-get install -y --no-install-recommends cmake pkg-config libsdl2-dev libxmp-dev libpng-dev zlib1g-dev' err.txt ||
    fail "the administrator's command is not named: $(cat err.txt)"

finish "install-deps asks apt for each package once, without Recommends, once sudo grants"
