#!/bin/sh
# tessel diff timed against xmllint --noout on both files, on generated
# AUTOSAR pairs that differ in about 1% of their elements: the time ratio
# (goal: at most 1, with the two parses at once at most 0.6) and peak memory
# against the two files' size (goal: at most 2.5 at 100 MB), for each size
# in megabytes, so that the growth shows.
#
#   benchmarks/compare_bench.sh build/release/src/tessel 1 10 100
set -eu
tessel=$1
shift
[ $# -gt 0 ] || set -- 1 10 75
. "$(dirname "$0")/lib/pair_bench.sh"
printf '%8s %10s %10s %8s %12s %8s\n' MB xmllint_s diff_s ratio peak_MB mem_x
for size in "$@"; do
    make_pair "$size"
    timed xmllint xmllint --noout "$work/master.arxml" "$work/modified.arxml"
    timed diff "$tessel" diff "$work/master.arxml" "$work/modified.arxml" -o "$work/result.xml" || status=$?
    [ "$status" -le 1 ] || { echo "tessel diff failed with $status" >&2; exit 1; }
    report "$size" "$xmllint_s" "$diff_s" "$diff_kb"
done
