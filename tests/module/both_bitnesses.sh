#!/bin/bash
# Both builds of CATessel.dll in one Wine prefix, the x64 build's: each
# registers in its own registry view, a 64-bit and a 32-bit tessel.exe each
# activate the control by its ProgID and print the same bytes for every
# reviewed script, and unregistering one build leaves the other working.
#
#   both_bitnesses.sh X64_BUILD_DIR X86_BUILD_DIR SCRIPTS_DIR
set -uo pipefail

x64=$(realpath "$1")
x86=$(realpath "$2")
scripts=$(realpath "$3")
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
wine_run=("$here/../../cmake/wine-run.sh" --build-dir "$x64")
out=$x86/both-bitnesses
rm -rf "$out"
mkdir -p "$out"

windows_path() { echo "Z:${1//\//\\}"; }
dll64=$(windows_path "$x64/CATessel/CATessel.dll")
dll32=$(windows_path "$x86/CATessel/CATessel.dll")
regsvr64='C:\windows\system32\regsvr32.exe'
regsvr32='C:\windows\syswow64\regsvr32.exe'
reg64='C:\windows\system32\reg.exe'
reg32='C:\windows\syswow64\reg.exe'
clsid='HKCR\CLSID\{E7EA232B-F3D8-4986-90AC-7F07B653E3AF}\InprocServer32'

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
wine() { "${wine_run[@]}" "$@" </dev/null; }

# The server of the x64 prefix, which its own suite has stopped.
"${wine_run[@]}" --server -p || exit 1
trap '"${wine_run[@]}" --server -k 2>/dev/null' EXIT

# Wine's system processes keep the standard output of the first program the
# server runs: that one writes nowhere.
wine reg query 'HKCR\CLSID' >/dev/null 2>&1

# run BITS SCRIPT: tessel.exe of that build on the script, by activation; its
# output with the line ends of the reviewed files.
run() {
    local build=$x64
    [[ $1 == 32 ]] && build=$x86
    (cd "$scripts" && wine "$build/src/tessel.exe" run "$2.tscript" >"$out/$2.$1.crlf" 2>"$out/$2.$1.err")
    local code=$?
    tr -d '\r' <"$out/$2.$1.crlf" >"$out/$2.$1"
    return $code
}

# registered BITS: the registry view of that bitness names its own DLL.
registered() {
    local reg=$reg64 dll=$dll64
    [[ $1 == 32 ]] && reg=$reg32 dll=$dll32
    wine "$reg" query "$clsid" /ve >"$out/reg.$1" 2>&1 && tr -d '\r' <"$out/reg.$1" | grep -qiF "$dll"
}

wine "$regsvr64" /s "$dll64" || fail "the x64 DLL does not register"
wine "$regsvr32" /s "$dll32" || fail "the x86 DLL does not register"
registered 64 || fail "the 64-bit view does not name the x64 DLL: $(cat "$out/reg.64")"
registered 32 || fail "the 32-bit view does not name the x86 DLL: $(cat "$out/reg.32")"

for expected in "$scripts"/*.expected; do
    name=$(basename "$expected" .expected)
    run 64 "$name"
    code64=$?
    run 32 "$name"
    code32=$?
    [[ $code64 == "$code32" ]] || fail "$name: exit code $code64 on x64, $code32 on x86"
    cmp -s "$out/$name.64.crlf" "$out/$name.32.crlf" || fail "$name: the two builds print different bytes"
    cmp -s "$out/$name.64" "$expected" || fail "$name: x64 does not print the reviewed output"
done

# unregistered BITS OTHER: with BITS's build unregistered, OTHER's still runs
# the script as reviewed while BITS's tessel.exe can activate nothing.
unregistered() {
    local regsvr=$regsvr64 dll=$dll64
    [[ $1 == 32 ]] && regsvr=$regsvr32 dll=$dll32
    wine "$regsvr" /s /u "$dll" || fail "the x$1 DLL does not unregister"
    registered "$1" && fail "the $1-bit view still names a DLL after unregistration"
    registered "$2" || fail "unregistering the $1-bit DLL took the $2-bit registration"
    run "$2" methods
    cmp -s "$out/methods.$2" "$scripts/methods.expected" || fail "with x$1 unregistered, x$2 does not run methods"
    run "$1" methods && fail "with x$1 unregistered, its tessel.exe still activates a control"
    wine "$regsvr" /s "$dll" || fail "the x$1 DLL does not register again"
}
unregistered 32 64
unregistered 64 32
# The x64 build's prefix as its own suite left it: that build alone registered.
wine "$regsvr32" /s /u "$dll32" || fail "the x86 DLL does not unregister at the end"

if [[ $failures -ne 0 ]]; then
    echo "$failures checks failed; outputs in $out"
    exit 1
fi
echo "PASS"
