#!/bin/bash
# A short fuzz run as CI makes it: its log holds only the fuzzer's own lines (not the
# player's line for every input it refuses, which made it grow by megabytes a minute),
# and neither the module it plays nor, without KX_FUZZ_DIR, its folder is left behind.
# Usage: quiet_run.sh FUZZ-RUN-SCRIPT
run=$(realpath "$1")
source "$(dirname "$0")/../checks.sh"

KX_FUZZ_DIR="$work/kept" sh "$run" 3 >run.out 2>&1 || fail "the fuzz run failed: $(tail -5 run.out)"
[ -s kept/fuzz.log ] || fail "no log"
grep -q '^music:' kept/fuzz.log && fail "the player's lines reach the log: $(grep -c '^music:' kept/fuzz.log) of them"
[ "$(stat -c %s kept/fuzz.log)" -lt 65536 ] || fail "the log of 3 seconds holds $(stat -c %s kept/fuzz.log) bytes"
grep -q 'stat::number_of_executed_units' kept/fuzz.log || fail "the log lacks the fuzzer's figures"
compgen -G 'kept/module_read_fuzz_*.mod' >/dev/null && fail "the module played is left: $(ls kept)"

mkdir tmp
TMPDIR="$work/tmp" sh "$run" 1 >run.out 2>&1 || fail "the fuzz run failed: $(tail -5 run.out)"
[ -z "$(ls -A tmp)" ] || fail "the run left $(ls -A tmp) in its temporary directory"

finish "quiet fuzz run"
