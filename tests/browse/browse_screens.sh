#!/bin/bash
# tessel browse in a real terminal: tmux runs it at a fixed size, keys are
# sent as a person types them, and each screen is compared with its golden
# file here. The screen is read again and again until it shows the golden
# picture or the overall time runs out, so a slow machine only waits longer.
#
#   browse_screens.sh TESSEL RESULT_FILE GOLDEN_DIR
#
# With TESSEL_UPDATE_GOLDEN=1 the screens are written to GOLDEN_DIR instead,
# once they have stopped changing, for review.
set -u
tessel=$1
result=$2
golden=$3
timeout=${TESSEL_BROWSE_TIMEOUT:-60}

# A tmux server of the run's own, its socket in a folder that goes with it.
folder=$(mktemp -d) || exit 1
session=browse
tmux_() { tmux -S "$folder/socket" -f /dev/null "$@"; }
trap 'tmux_ kill-server 2>/dev/null; rm -rf "$folder"' EXIT

# The picture without colours, so every mark shows as a character; the file
# name relative, so the header is the same on every machine.
export TERM=screen
command=$(printf 'env TERM=screen NO_COLOR=1 LC_ALL=C.UTF-8 %q browse %q; echo "tessel browse exited with $?"; sleep 60' \
  "$tessel" "$(basename "$result")")
tmux_ new-session -d -x 120 -y 30 -s "$session" -c "$(dirname "$result")" "$command" || exit 1

capture() { tmux_ capture-pane -p -t "$session"; }

# expect NAME: waits until the screen is the golden screen NAME.
expect() {
  local file="$golden/$1.txt" deadline=$((SECONDS + timeout)) screen previous=""
  if [ "${TESSEL_UPDATE_GOLDEN:-}" = 1 ]; then
    # Settled: the same picture twice, a moment apart.
    while screen=$(capture); [ "$screen" != "$previous" ] || [ -z "$screen" ]; do
      previous=$screen
      [ $SECONDS -ge $deadline ] && break
      sleep 0.5
    done
    printf '%s\n' "$screen" >"$file"
    return 0
  fi
  local wanted
  wanted=$(cat "$file")
  while screen=$(capture); [ "$screen" != "$wanted" ]; do
    if [ $SECONDS -ge $deadline ]; then
      echo "screen $1 not shown within ${timeout}s; the difference to the golden screen:"
      diff <(printf '%s\n' "$wanted") <(printf '%s\n' "$screen")
      exit 1
    fi
    sleep 0.1
  done
  echo "screen $1 shown"
}

keys() { tmux_ send-keys -t "$session" "$@"; }
# mouse CODE COLUMN LINE: an X10 mouse report as the terminal sends one, cells
# counted from 0; CODE 0 is a left press, 3 the release, 65 the wheel down.
mouse() {
  local byte code=""
  for byte in $((32 + $1)) $((33 + $2)) $((33 + $3)); do code+=$(printf "\\%03o" "$byte"); done
  keys -l "$(printf "\033[M$code")"
}

expect 01-loaded
# To the top, down to the implementation data type the modified file adds,
# and open it.
keys Home
for _ in 1 2 3 4 5 6 7 8; do keys Down; done
keys Right
expect 02-down-and-opened
keys e
expect 03-equal-shown
# A development session, the compu method found, selected and kept.
keys D /
keys -l Speed_Kmh
keys Enter k
expect 04-kept-in-session
keys q
expect 05-quit

# tessel view takes the width of the terminal it prints to.
command=$(printf 'env TERM=screen NO_COLOR=1 LC_ALL=C.UTF-8 %q view --hide-changes %q; sleep 60' \
  "$tessel" "$(basename "$result")")
session=view
tmux_ new-session -d -x 90 -y 30 -s "$session" -c "$(dirname "$result")" "$command" || exit 1
expect 06-view-at-terminal-width

# Two AUTOSAR files, compared first, into a temporary result of the run's
# own folder.
mkdir "$folder/tmp" || exit 1
command=$(printf 'env TERM=screen NO_COLOR=1 LC_ALL=C.UTF-8 TMPDIR=%q %q browse master.arxml modified.arxml' \
  "$folder/tmp" "$tessel")
session=pair
tmux_ new-session -d -x 100 -y 14 -s "$session" -c "$golden" "$command" || exit 1
expect 07-two-files
# Loaded, the result needs its file no more: nothing is left behind when the
# end of the run kills the viewer.
if [ -n "$(ls -A "$folder/tmp")" ]; then
  echo "the temporary result is still there while the viewer runs: $(ls -A "$folder/tmp")"
  exit 1
fi
# A click on the added port's expand mark opens it in both trees; the wheel
# scrolls both a row further.
mouse 0 14 8
mouse 3 14 8
mouse 65 60 8
expect 08-clicked-and-wheeled
# The terminal grows narrower and shorter: the panes follow it.
tmux_ resize-window -t "$session" -x 72 -y 10 || exit 1
expect 09-resized
