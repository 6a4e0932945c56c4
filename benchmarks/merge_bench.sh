#!/bin/sh
# tessel merge --overwrite-all timed against tessel diff of the same
# generated AUTOSAR pair (about 1% of the elements differ): the time ratio
# (goal: at most 1.5) and the merge's peak memory against the two files'
# size (goal: at most 3), for each size in megabytes.
#
#   benchmarks/merge_bench.sh build/release/src/tessel 1 10 100
set -eu
tessel=$1
shift
[ $# -gt 0 ] || set -- 1 10 100
. "$(dirname "$0")/lib/pair_bench.sh"
printf '%8s %10s %10s %8s %12s %8s\n' MB diff_s merge_s ratio peak_MB mem_x
for size in "$@"; do
    make_pair "$size"
    timed diff "$tessel" diff "$work/master.arxml" "$work/modified.arxml" -o "$work/result.xml" || status=$?
    [ "$status" -le 1 ] || { echo "tessel diff failed with $status" >&2; exit 1; }
    timed merge "$tessel" merge "$work/master.arxml" "$work/modified.arxml" -o "$work/merged.arxml" --overwrite-all \
        > /dev/null
    report "$size" "$diff_s" "$merge_s" "$merge_kb"
done
