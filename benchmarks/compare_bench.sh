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
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%8s %10s %10s %8s %12s %8s\n' MB xmllint_s diff_s ratio peak_MB mem_x
for size in "$@"; do
    python3 "$here/../tools/make_autosar_pair.py" --megabytes "$size" --seed 1 "$work/master.arxml" "$work/modified.arxml"
    bytes=$(( $(stat -c %s "$work/master.arxml") + $(stat -c %s "$work/modified.arxml") ))
    /usr/bin/time -f '%e %M' -o "$work/xmllint.time" xmllint --noout "$work/master.arxml" "$work/modified.arxml"
    status=0
    /usr/bin/time -f '%e %M' -o "$work/diff.time" "$tessel" diff "$work/master.arxml" "$work/modified.arxml" \
        -o "$work/result.xml" || status=$?
    [ "$status" -le 1 ] || { echo "tessel diff failed with $status" >&2; exit 1; }
    # time puts a line about the exit status first when it is not 0.
    tail -n 1 "$work/xmllint.time" > "$work/xmllint.last"
    tail -n 1 "$work/diff.time" > "$work/diff.last"
    read -r xmllint_s xmllint_kb < "$work/xmllint.last"
    read -r diff_s diff_kb < "$work/diff.last"
    awk -v mb="$size" -v xs="$xmllint_s" -v ds="$diff_s" -v kb="$diff_kb" -v bytes="$bytes" 'BEGIN {
        printf "%8s %10.2f %10.2f %8.2f %12.1f %8.2f\n", mb, xs, ds, (xs > 0 ? ds / xs : 0), kb / 1024, kb * 1024 / bytes }'
done
