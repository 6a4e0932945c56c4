#!/bin/bash
# The example host activated without registration: the program, its
# application manifest, CATessel.dll and CATessel.X.manifest in one folder,
# run in a Wine prefix of its own in which nothing was ever registered.
#
#   registration_free.sh HOST_EXE APP_MANIFEST ARTEFACTS_DIR WORK_DIR FILE
set -uo pipefail

here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
work=$(realpath -m "$4")
app=$work/app
rm -rf "$app"
mkdir -p "$app"
cp "$1" "$2" "$3/CATessel.dll" "$3/CATessel.X.manifest" "$app/" || exit 1

wine_run=("$here/../../cmake/wine-run.sh" --build-dir "$work")
"${wine_run[@]}" --server -k 2>/dev/null
"${wine_run[@]}" --init || exit 1
"${wine_run[@]}" --server -w
"${wine_run[@]}" --server -p || exit 1
trap '"${wine_run[@]}" --server -k 2>/dev/null' EXIT
# Wine's system processes keep the first program's output: that one writes
# nowhere.
"${wine_run[@]}" reg query 'HKCR\CLSID' </dev/null >/dev/null 2>&1
if "${wine_run[@]}" reg query 'HKCR\Calvara.Tessel.TesselWnd' </dev/null >/dev/null 2>&1; then
    echo "the control is registered in the prefix $work/wine-prefix"
    exit 1
fi
cd "$app" && "${wine_run[@]}" "$app/$(basename "$1")" --check "$5" </dev/null
