#!/bin/bash
# kretox-capture's bash completion, as bash-completion runs it: the words of a command
# line split as readline splits them, the function called, COMPREPLY compared; and the
# options it offers are those kretox-capture --help names.
# Usage: completion.sh COMPLETION KRETOX-CAPTURE
completion=$(realpath "$1")
capture=$(realpath "$2")
source "$(dirname "$0")/../checks.sh"

if ! source /usr/share/bash-completion/bash_completion 2>/dev/null; then
    echo "FAIL: bash-completion is not installed (tools/install-deps installs it)"
    exit 1
fi
source "$completion" || exit 1

mkdir frames
touch sound.wav shot.png
# What the function offers for LINE, sorted, one line. Readline ends a word at a blank
# and makes each run of '=' or ':' a word of its own, as far as COMP_WORDBREAKS holds them.
offered() {
    COMP_LINE=$1
    COMP_POINT=${#COMP_LINE}
    local breaks="="
    [[ $COMP_WORDBREAKS == *:* ]] && breaks="=:"
    mapfile -t COMP_WORDS < <(grep -oE "[^[:space:]$breaks]+|[$breaks]+" <<<"$COMP_LINE")
    [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _kretox_capture kretox-capture "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

# line | what it offers (sorted). Where the word holds a ':', bash shows what follows
# the last ':', so that is what is offered.
cases=(
    "kretox-capture --so|--sound"
    "kretox-capture --s|--screenshot --seconds --sound"
    "kretox-capture --sound |ESC F1 F10 F2 F3 F4 F5 F6 F7 F8 F9 PLUS"
    "kretox-capture --sound F1|F1 F10"
    "kretox-capture --sound=P|PLUS"
    "kretox-capture --aspect |1:1 4:3"
    "kretox-capture --aspect 4:|3"
    "kretox-capture --aspect=1|1:1"
    "kretox-capture --wav |frames shot.png sound.wav"
    "kretox-capture --video s|shot.png sound.wav"
    "kretox-capture --trace=so|sound.wav"
    "kretox-capture --png |frames"
    "kretox-capture --screenshot 300:|frames shot.png sound.wav"
    "kretox-capture --dump 5:sh|shot.png"
    "kretox-capture --screenshot 300|"
    "kretox-capture --rate |"
    "kretox-capture --seconds 1|"
    "kretox-capture --keys F|"
    "kretox-capture --wav x.wav |frames shot.png sound.wav"
    "kretox-capture -- --s|"
    "kretox-capture -- s|shot.png sound.wav"
)
for entry in "${cases[@]}"; do
    line=${entry%%|*}
    want=${entry#*|}
    got=$(offered "$line")
    [ "$got" = "$want" ] || fail "'$line': offered '$got', expected '$want'"
done

# Every long option --help mentions, and no other.
named=$("$capture" --help | grep -oE -- '(^|[^[:alnum:]-])--[a-z][a-z-]*' | sed -E 's/^[^-]*//' | sort -u |
        tr '\n' ' ' | sed 's/ $//')
got=$(offered "kretox-capture --")
[ "$got" = "$named" ] || fail "'--' offers '$got'; --help names '$named'"

# With ':' taken out of COMP_WORDBREAKS (as some users do) the whole F:FILE word is
# replaced, so the frame must be offered with the file.
COMP_WORDBREAKS=${COMP_WORDBREAKS//:/}
for entry in "kretox-capture --dump 5:sh|5:shot.png" "kretox-capture --aspect 4|4:3"; do
    line=${entry%%|*}
    want=${entry#*|}
    got=$(offered "$line")
    [ "$got" = "$want" ] || fail "without ':' as a word break, '$line': offered '$got', expected '$want'"
done

finish "all completion cases pass"
