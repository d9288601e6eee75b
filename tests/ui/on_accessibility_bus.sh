#!/usr/bin/env bash
# Runs a test program as a screen reader's desktop has it: under an Xvfb of
# its own, with a session bus of its own and the AT-SPI accessibility bus on
# it, and Qt's accessibility on.
#   on_accessibility_bus.sh PROGRAM [ARGS...]
set -euo pipefail
if [[ -z "${KM_E2E_INNER:-}" ]]; then
  export KM_E2E_INNER=1
  exec "$(dirname "$0")/../support/own_xvfb.sh" 1280x1024x24 "$0" "$@"
fi
source "$(dirname "$0")/../e2e/common.sh"
bus_pid=
a11y_pid=
trap 'kill $a11y_pid $bus_pid 2>/dev/null || true; cleanup' EXIT
start_accessibility_bus
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
