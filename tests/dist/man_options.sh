#!/bin/bash
# A program's man page and its --help name the same options: every option --help
# mentions has an entry in the page's OPTIONS, and every entry there is one --help
# mentions. Usage: man_options.sh PROGRAM PAGE.gz
program=$(realpath "$1")
page=$(realpath "$2")
source "$(dirname "$0")/../checks.sh"

options_in() {   # the options named in text on standard input, one a line, sorted
    grep -oE -- '(^|[^[:alnum:]-])--?[a-z][a-z-]*' | sed -E 's/^[^-]*//' | sort -u
}

"$program" --help >help.txt 2>&1 || fail "--help: exit $?"
options_in <help.txt >from_help.txt
# The page's entries: the line after each .TP of the OPTIONS section.
zcat "$page" | sed 's/\\-/-/g' |
    awk '/^\.SH / { inside = ($2 == "OPTIONS") } inside && tagged { print } { tagged = ($1 == ".TP") }' |
    options_in >from_page.txt

[ -s from_help.txt ] || fail "--help mentions no option: $(cat help.txt)"
for option in $(comm -23 from_help.txt from_page.txt); do
    fail "--help mentions $option, the man page has no entry for it"
done
for option in $(comm -13 from_help.txt from_page.txt); do
    fail "the man page has an entry for $option, --help does not mention it"
done

finish "$(basename "$program"): $(wc -l <from_help.txt) options, the same in --help and the man page"
