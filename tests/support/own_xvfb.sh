#!/usr/bin/env bash
# Runs a command under an X server of its own: the server picks a free
# display number itself and says which (-displayfd). A number chosen
# beforehand, as "xvfb-run -a" does, can be taken meanwhile by another
# test's server, and the command then finds no display.
#   own_xvfb.sh WIDTHxHEIGHTxDEPTH COMMAND [ARGS...]
set -euo pipefail
screen=$1
shift
numbers=$(mktemp)
Xvfb -displayfd 5 -nolisten tcp -screen 0 "$screen" 5>"$numbers" >/dev/null 2>&1 &
xvfb=$!
child=
trap 'kill $child $xvfb 2>/dev/null || true; rm -f "$numbers"' EXIT
# A timeout's TERM ends the command and the server too.
trap 'exit 143' TERM INT HUP
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/waits.sh"
wait_until 10 "Xvfb to name its display" test -s "$numbers" || { echo "Xvfb named no display" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$numbers")
# In the background, so that the traps above run while it does; it keeps
# the caller's standard input.
"$@" <&0 &
child=$!
status=0
wait "$child" || status=$?
exit $status
