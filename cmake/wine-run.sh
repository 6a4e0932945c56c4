#!/bin/bash
# Runs a Windows program under 64-bit Wine in a prefix of its own inside the
# build tree, so that builds and tests never touch ~/.wine or ~/.local.
#
#   wine-run.sh [--build-dir DIR] program.exe [args...]  runs the program
#   wine-run.sh [--build-dir DIR] --init                 only creates the prefix
#   wine-run.sh [--build-dir DIR] --server [args...]     runs wineserver (-p, -k)
#
# DIR defaults to $TESSEL_BUILD_DIR. The prefix is DIR/wine-prefix, made on
# first use; parallel first uses (ctest -j) wait for one another. Stdout is
# the program's alone: test discovery parses it.
set -euo pipefail

if [[ ${1-} == --build-dir ]]; then
    build_dir=$2
    shift 2
else
    build_dir=${TESSEL_BUILD_DIR:?"wine-run.sh: pass --build-dir DIR or set TESSEL_BUILD_DIR"}
fi
build_dir=$(realpath -m -- "$build_dir")

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64

export WINEPREFIX=$build_dir/wine-prefix
export HOME=$build_dir/wine-home
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
# Keeps Wine's own caches (fonts, shaders) under the build tree as well.
export XDG_CACHE_HOME=$HOME/.cache
export XDG_DATA_HOME=$HOME/.local/share
export XDG_CONFIG_HOME=$HOME/.config

ready=$WINEPREFIX/.tessel-ready
# The Wine sides a prefix is made with: one made before Wine's 32-bit side
# was installed lacks its programs (syswow64), so it is made again.
sides=win64
[[ -d /usr/lib/i386-linux-gnu/wine/i386-windows ]] && sides="win64 wow64"

init_prefix() {
    [[ -e $ready && $(cat "$ready") == "$sides" ]] && return 0
    mkdir -p "$build_dir" "$HOME"
    exec 9>"$build_dir/wine-prefix.lock"
    flock 9
    if [[ ! -e $ready || $(cat "$ready") != "$sides" ]]; then
        # A prefix without the marker is left over from an interrupted setup.
        rm -rf "$WINEPREFIX"
        local log=$build_dir/wine-prefix.log
        if ! "$wine" wineboot -i >"$log" 2>&1; then
            echo "wine-run.sh: creating the Wine prefix $WINEPREFIX failed; see $log" >&2
            exit 1
        fi
        echo "$sides" >"$ready"
    fi
    exec 9>&-
}

case ${1-} in
    "")
        echo "wine-run.sh: no program given" >&2
        exit 2
        ;;
    --init)
        init_prefix
        ;;
    --server)
        shift
        init_prefix
        exec "$wineserver" "$@"
        ;;
    *)
        init_prefix
        exec "$wine" "$@"
        ;;
esac
