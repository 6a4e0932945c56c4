# What the benchmarks on generated AUTOSAR pairs share: sourced by
# compare_bench.sh and merge_bench.sh after they set tessel and the sizes.

here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# make_pair MB: a seeded pair of about MB megabytes each in $work; sets bytes
# to the two files' size together.
make_pair() {
    python3 "$here/../tools/make_autosar_pair.py" --megabytes "$1" --seed 1 "$work/master.arxml" "$work/modified.arxml"
    bytes=$(( $(stat -c %s "$work/master.arxml") + $(stat -c %s "$work/modified.arxml") ))
}

# timed NAME COMMAND...: runs COMMAND under /usr/bin/time; sets NAME_s and
# NAME_kb to its wall time and peak memory. The exit status is COMMAND's.
timed() {
    name=$1
    shift
    status=0
    /usr/bin/time -f '%e %M' -o "$work/$name.time" "$@" || status=$?
    # time puts a line about the exit status first when it is not 0.
    read -r seconds kilobytes <<LAST
$(tail -n 1 "$work/$name.time")
LAST
    eval "${name}_s=\$seconds ${name}_kb=\$kilobytes"
    return "$status"
}

# report MB REFERENCE_S TOOL_S TOOL_KB: one line of the table, the tool
# against the reference in time and against the pair's size in memory.
report() {
    awk -v mb="$1" -v rs="$2" -v ts="$3" -v kb="$4" -v bytes="$bytes" 'BEGIN {
        printf "%8s %10.2f %10.2f %8.2f %12.1f %8.2f\n", mb, rs, ts, (rs > 0 ? ts / rs : 0), kb / 1024, kb * 1024 / bytes }'
}
