#!/bin/bash
# tessel browse --timings in a real terminal, run by tmux: once the person
# has quit, standard error holds the phases of the load, each once and in
# the order they ran, and the peak memory; nothing else.
#
#   browse_timings.sh TESSEL RESULT_FILE
set -u
tessel=$1
result=$2
timeout=${TESSEL_BROWSE_TIMEOUT:-60}

folder=$(mktemp -d) || exit 1
tmux_() { tmux -S "$folder/socket" -f /dev/null "$@"; }
trap 'tmux_ kill-server 2>/dev/null; rm -rf "$folder"' EXIT

export TERM=screen
command=$(printf 'env TERM=screen NO_COLOR=1 %q browse --timings %q 2>%q; echo $? >%q' \
  "$tessel" "$result" "$folder/err" "$folder/code")
tmux_ new-session -d -x 100 -y 30 -s timings "$command" || exit 1

# waits for COMMAND to succeed, saying WHAT it waited for when time runs out.
wait_for() {
  local what=$1 deadline=$((SECONDS + timeout))
  shift
  until "$@"; do
    if [ $SECONDS -ge $deadline ]; then
      echo "not within ${timeout}s: $what"
      exit 1
    fi
    sleep 0.1
  done
}
shows_tree() { tmux_ capture-pane -p -t timings | grep -q AUTOSAR; }
wait_for "the first screen" shows_tree
tmux_ send-keys -t timings q
wait_for "the end of tessel browse" test -e "$folder/code"

seconds=' +[0-9]+\.[0-9]{4}'
expected=("phase +seconds" "window$seconds" "schema$seconds" "read$seconds" "markup check$seconds"
          "parse and validation$seconds" "items$seconds" "build$seconds" "rules$seconds" "rows$seconds"
          "expansion$seconds" "peak memory +([1-9][0-9]*\.[0-9]|0\.[1-9]) MB")
mapfile -t lines <"$folder/err"
status=0
if [ "$(cat "$folder/code")" != 0 ]; then
  echo "tessel browse exited with $(cat "$folder/code")"
  status=1
fi
if [ ${#lines[@]} -ne ${#expected[@]} ]; then
  echo "${#lines[@]} lines on standard error, expected ${#expected[@]}"
  status=1
fi
for i in "${!expected[@]}"; do
  if ! [[ ${lines[i]-} =~ ^${expected[i]}$ ]]; then
    echo "line $i of standard error is \"${lines[i]-}\", expected ${expected[i]}"
    status=1
  fi
done
[ $status -eq 0 ] || { echo "standard error:"; cat "$folder/err"; }
exit $status
