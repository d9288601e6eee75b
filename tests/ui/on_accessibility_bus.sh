#!/usr/bin/env bash
# Runs a test program as a screen reader's desktop has it: under an Xvfb of
# its own, with a session bus of its own and the AT-SPI accessibility bus on
# it, and Qt's accessibility on.
#   on_accessibility_bus.sh PROGRAM [ARGS...]
set -euo pipefail
if [[ -z "${KM_E2E_INNER:-}" ]]; then
  # The server picks a free display number itself and says which: a number
  # chosen beforehand (xvfb-run -a) can be taken meanwhile by another test's
  # server, and the program then finds no display.
  numbers=$(mktemp)
  Xvfb -displayfd 5 -nolisten tcp -screen 0 1280x1024x24 5>"$numbers" >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null || true; rm -f "$numbers"' EXIT
  source "$(dirname "$0")/../e2e/waits.sh"
  wait_until 10 "Xvfb to name its display" test -s "$numbers" || { echo "Xvfb named no display" >&2; exit 1; }
  export DISPLAY=:$(head -n1 "$numbers") KM_E2E_INNER=1
  status=0
  "$0" "$@" || status=$?
  exit $status
fi
source "$(dirname "$0")/../e2e/common.sh"
bus_pid=
a11y_pid=
trap 'kill $a11y_pid $bus_pid 2>/dev/null || true; cleanup' EXIT
start_accessibility_bus
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
