#!/usr/bin/env bash
# What the keeper costs while it waits, beside plain Qt waiting: wakeups and
# CPU a second, all threads, counted by `perf stat -p` (the software events
# context-switches and task-clock: a thread that wakes and sleeps again is
# switched out once) over SECONDS, in one Xvfb session with trayer as the
# notification area and a session bus of its own.
#   run_idle.sh BUILD_DIR [SECONDS] [OTHER_KEYMARSH]
# Phases, each over SECONDS: plain Qt's window (bench/startup's bare_window
# with a label) doing nothing; the keeper with a document of 100 accounts
# open, before any lookup; the same while one unrelated file is renamed into
# its folder of 1,000 files each second, as a sync program does; the keeper
# hidden in the safe tray. OTHER_KEYMARSH, when given, runs the same after the
# build's Keymarsh (an older one). Not a test: run it by hand.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-20}
other=${3:-}
if [[ -z "${KM_BENCH_INNER:-}" ]]; then
  export KM_BENCH_INNER=1
  exec timeout 1200 xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- "$0" "$@"
fi
probe=$build/bench/interact/interact_probe
floor=$build/bench/startup/bare_window
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

trayer --edge bottom --align right --widthtype pixel --width 100 --height 24 >/dev/null 2>&1 &
pids+=($!)

window_of() { # title: waits for the window, prints its id
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) && [[ -n $id ]] && echo "$id" && return
    sleep 0.1
  done
  echo "no window '$1'" >&2
  return 1
}
# Prints "wakeups/s CPU-ms/s" of process $1 over $seconds.
measure() {
  perf stat -x, -e context-switches,task-clock -p "$1" -- sleep "$seconds" 2>&1 >/dev/null |
    awk -F, -v s="$seconds" '$3 == "context-switches" {w = $1} $3 == "task-clock" {c = $1}
      END {printf "%.2f %.2f\n", w / s, c / s}'
}

echo "($seconds s each; wakeups a second, CPU ms a second, all threads)"
"$floor" --label &
fpid=$!
pids+=("$fpid")
window_of 'Bare Window' >/dev/null
sleep 2
echo "plain Qt window, idle:            $(measure "$fpid")"
kill "$fpid"

one() { # label keeper
  local label=$1 keeper=$2 sync=$work/sync_$1 outside=$work/outside_$1
  mkdir -p "$sync" "$outside"
  "$probe" --write-document "$sync/hundred.kmd" 100
  for i in $(seq -w 1000); do : > "$sync/photo$i.jpg"; done
  for i in $(seq -w $((seconds + 5))); do : > "$outside/new$i.jpg"; done
  "$keeper" "@$sync/hundred.kmd" >/dev/null 2>&1 &
  local pid=$!
  pids+=("$pid")
  local check main
  check=$(window_of 'Password Check')
  xdotool windowfocus --sync "$check" type --delay 20 benchpw
  xdotool key Return
  main=$(window_of 'Keymarsh 2000')
  sleep 3
  echo "$label, document open, idle: $(measure "$pid")"
  (for f in "$outside"/*; do mv "$f" "$sync/"; sleep 1; done) &
  local mover=$!
  sleep 0.5
  echo "$label, busy folder:         $(measure "$pid")"
  kill "$mover" 2>/dev/null || true
  sleep 1
  xdotool windowfocus --sync "$main" key ctrl+t
  local tray
  tray=$(window_of 'Safe Tray')
  xdotool windowfocus --sync "$tray" type --delay 20 'bench tray'
  xdotool key Return
  sleep 3
  echo "$label, in the safe tray:    $(measure "$pid")"
  kill "$pid"
}
one keeper "$build/ui/Keymarsh"
[[ -n $other ]] && one other "$other"
exit 0
