#!/bin/bash
# The package as a newcomer uses it: unpacked into a fresh folder and a fresh
# Wine prefix, the README's registration commands run as written, then the
# example host of each bitness checks the sample through the registered
# control; the registration-free copy checks it too once both are unregistered.
#
#   package_test.sh ZIP WORK_DIR SAMPLE
set -uo pipefail

zip=$(realpath "$1")
work=$(realpath -m "$2")
sample=$3
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
rm -rf "$work"
mkdir -p "$work"
(cd "$work" && python3 -m zipfile -e "$zip" .) || exit 1
package=$(echo "$work"/CATessel-*-windows)
[[ -d $package ]] || { echo "FAIL: the zip holds no CATessel-<version>-windows folder"; exit 1; }

wine_run=("$here/../../cmake/wine-run.sh" --build-dir "$work")
"${wine_run[@]}" --init || exit 1
"${wine_run[@]}" --server -w
"${wine_run[@]}" --server -p || exit 1
trap '"${wine_run[@]}" --server -k 2>/dev/null' EXIT
wine() { (cd "$package" && "${wine_run[@]}" "$@" </dev/null); }
wine reg query 'HKCR\CLSID' >/dev/null 2>&1

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
for file in x64/CATessel.dll x64/CATessel.tlb x64/CATessel.X.manifest x86/CATessel.dll x86/CATessel.tlb \
    x86/CATessel.X.manifest include/CATessel_h.h docs/hosting.md docs/result_schema.xsd README.txt \
    examples/host/main.cpp examples/host/x64/tessel_host.exe examples/host/x86/tessel_host.exe; do
    [[ -f $package/$file ]] || fail "$file is missing"
done

# The commands of the README's first block of registration lines.
mapfile -t commands < <(tr -d '\r' <"$package/README.txt" | grep -E '^  (regsvr32|C:\\Windows\\SysWOW64\\regsvr32\.exe) [^/]' )
[[ ${#commands[@]} -eq 2 ]] || fail "the README names ${#commands[@]} registration commands, not 2"
for command in "${commands[@]}"; do
    read -r -a words <<<"$command"
    wine "${words[0]}" /s "${words[@]:1}" || fail "$command failed"
done
check() {
    local output
    output=$(wine "$1" --check "$sample" 2>&1 | tr -d '\r')
    [[ $output == *$'\ncheck passed' ]] || fail "$1 --check: $output"
}
check 'examples\host\x64\tessel_host.exe'
check 'examples\host\x86\tessel_host.exe'
for command in "${commands[@]}"; do
    read -r -a words <<<"$command"
    wine "${words[0]}" /s /u "${words[@]:1}" || fail "$command /u failed"
done
check 'examples\host\x64\regfree\tessel_host.exe'
check 'examples\host\x86\regfree\tessel_host.exe'

if [[ $failures -ne 0 ]]; then
    echo "$failures checks failed"
    exit 1
fi
echo "PASS"
