#!/bin/bash
# The programs' bash completions, as bash-completion runs them: the words of a command
# line split as readline splits them, the program's function called, COMPREPLY
# compared; and the options each offers are those its --help names.
# Usage: completion.sh CAPTURE-COMPLETION KRETOX-CAPTURE INTRO-COMPLETION KRETOX-INTRO
completion=$(realpath "$1")
capture=$(realpath "$2")
intro_completion=$(realpath "$3")
intro=$(realpath "$4")
source "$(dirname "$0")/../checks.sh"

if ! source /usr/share/bash-completion/bash_completion 2>/dev/null; then
    echo "FAIL: bash-completion is not installed (tools/install-deps installs it)"
    exit 1
fi
source "$completion" || exit 1
source "$intro_completion" || exit 1

mkdir frames
touch sound.wav shot.png
# What the function of LINE's program offers for it, sorted, one line. Readline ends a word at a blank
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
    local program=${COMP_WORDS[0]}
    "_${program//-/_}" "$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

# Each entry "LINE|OFFERED": LINE offers what follows the '|' (sorted, blank-separated).
check_offers() {   # WHAT ENTRIES...: WHAT heads each failure
    local what=$1 entry line want got
    shift
    for entry in "$@"; do
        line=${entry%%|*}
        want=${entry#*|}
        got=$(offered "$line")
        [ "$got" = "$want" ] || fail "$what'$line': offered '$got', expected '$want'"
    done
}

# "PROGRAM --" offers every long option PROGRAM --help mentions, and no other.
check_help_options() {   # NAME PATH
    local named got
    named=$("$2" --help | grep -oE -- '(^|[^[:alnum:]-])--[a-z][a-z-]*' | sed -E 's/^[^-]*//' | sort -u |
            tr '\n' ' ' | sed 's/ $//')
    got=$(offered "$1 --")
    [ "$got" = "$named" ] || fail "'$1 --' offers '$got'; --help names '$named'"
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
check_offers "" "${cases[@]}"
check_help_options kretox-capture "$capture"

# With ':' taken out of COMP_WORDBREAKS (as some users do) the whole F:FILE word is
# replaced, so the frame must be offered with the file.
saved_breaks=$COMP_WORDBREAKS
COMP_WORDBREAKS=${COMP_WORDBREAKS//:/}
check_offers "without ':' as a word break, " "kretox-capture --dump 5:sh|5:shot.png" "kretox-capture --aspect 4|4:3"
COMP_WORDBREAKS=$saved_breaks

# kretox-intro: one word, the module (.mod or .rsc, any case, or a folder on the way to
# one), or one of its two options; nothing after it.
mkdir -p songs/more
cd songs || exit 1
touch song.mod TUNE.MOD kre.rsc notes.txt song.wav
check_offers "" "kretox-intro |TUNE.MOD kre.rsc more song.mod" "kretox-intro s|song.mod" "kretox-intro n|" \
    "kretox-intro --|--help --version" "kretox-intro --v|--version" "kretox-intro song.mod |" "kretox-intro --help |"
check_help_options kretox-intro "$intro"

finish "all completion cases pass"
