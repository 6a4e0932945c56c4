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
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%8s %10s %10s %8s %12s %8s\n' MB diff_s merge_s ratio peak_MB mem_x
for size in "$@"; do
    python3 "$here/../tools/make_autosar_pair.py" --megabytes "$size" --seed 1 "$work/master.arxml" "$work/modified.arxml"
    bytes=$(( $(stat -c %s "$work/master.arxml") + $(stat -c %s "$work/modified.arxml") ))
    status=0
    /usr/bin/time -f '%e %M' -o "$work/diff.time" "$tessel" diff "$work/master.arxml" "$work/modified.arxml" \
        -o "$work/result.xml" || status=$?
    [ "$status" -le 1 ] || { echo "tessel diff failed with $status" >&2; exit 1; }
    /usr/bin/time -f '%e %M' -o "$work/merge.time" "$tessel" merge "$work/master.arxml" "$work/modified.arxml" \
        -o "$work/merged.arxml" --overwrite-all > /dev/null
    # time puts a line about the exit status first when it is not 0.
    tail -n 1 "$work/diff.time" > "$work/diff.last"
    read -r diff_s diff_kb < "$work/diff.last"
    read -r merge_s merge_kb < "$work/merge.time"
    awk -v mb="$size" -v ds="$diff_s" -v ms="$merge_s" -v kb="$merge_kb" -v bytes="$bytes" 'BEGIN {
        printf "%8s %10.2f %10.2f %8.2f %12.1f %8.2f\n", mb, ds, ms, (ds > 0 ? ms / ds : 0), kb / 1024, kb * 1024 / bytes }'
done
