# Sourced by the end-to-end scripts: runs the script again under an Xvfb of
# its own, gives it a work folder that is removed at the end (with the
# program it started), a settings folder inside it, fail/shot helpers and
# the waits of waits.sh.
# The script sets SHOT_PREFIX before sourcing to name its screenshots, and
# `pid` to the program it starts.

# The scripts compare texts with "é" in them, as xclip and pdftotext give
# them in a UTF-8 locale: the caller's locale, or none, must not change them.
export LC_ALL=C.UTF-8
unset LANGUAGE

if [[ -z "${KM_E2E_INNER:-}" ]]; then
  export KM_E2E_INNER=1
  exec timeout 100 "$(dirname "${BASH_SOURCE[0]}")/../support/own_xvfb.sh" 1280x1024x24 "$0" "$@"
fi

work=$(mktemp -d)
pid=
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/waits.sh"

# KM_E2E_SHOTS=folder keeps screenshots; a picture waits for the windows to
# finish drawing (two raw pictures in a row the same), which only the picture
# needs.
_screen_settled() { settled_picture "$work/screen" import -window root -depth 8 rgb:-; }
shot() {
  [[ -n "${KM_E2E_SHOTS:-}" ]] || return 0
  rm -f "$work/screen"
  wait_until 3 "the screen to settle" _screen_settled || true
  import -window root "$KM_E2E_SHOTS/${SHOT_PREFIX:-}$1.png" || true
}
fail() {
  echo "FAIL: $*" >&2
  shot failure
  exit 1
}

# Types password $1 into the Password Check, waits until it has gone and
# prints the main window's id.
unlock() {
  local check main
  check=$(wait_for_window 'Password Check') || fail "no Password Check"
  shot password_check
  xdotool windowfocus --sync "$check"
  xdotool type --delay 20 "$1"
  xdotool key Return
  wait_window_gone 'Password Check' || fail "Password Check still open"
  main=$(wait_for_window 'Keymarsh 2000') || fail "no main window"
  echo "$main"
}

# Writes a document of $3 accounts under password $2 to $1 and starts Keymarsh
# on it; sets pid.
start_on_document() {
  "$fixture" write "$1" "$2" "$3" || fail "fixture not written"
  "$keymarsh" "@$1" > "$work/keymarsh.log" 2>&1 &
  pid=$!
}

# Waits for the program $pid to end; fails with $1 when it does not.
await_end() {
  wait_gone "$pid" || fail "$1"
  wait "$pid" || fail "Keymarsh exited with $?"
  pid=
}

# Opens the menu of window $1 with key $2 (alt+f) and picks its item by key $3.
menu_item() {
  xdotool windowfocus --sync "$1"
  xdotool key "$2"
  wait_for_menu >/dev/null || fail "$2 opened no menu"
  xdotool key "$3"
}

# Quits through the File menu of main window $1 and waits for the program $pid.
quit_by_file_menu() {
  xdotool windowfocus --sync "$1"
  xdotool key alt+f
  wait_for_menu >/dev/null || fail "Alt+F opened no File menu"
  shot file_menu
  xdotool key x
  await_end "Keymarsh did not quit"
}

export XDG_CONFIG_HOME=$work/config
export XDG_STATE_HOME=$work/state
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME/Orlenbrook" "$work/backups" "$work/docs" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
conf="$XDG_CONFIG_HOME/Orlenbrook/Keymarsh 2000.conf"
unset QT_QPA_PLATFORM

# A session bus of the test's own with the AT-SPI accessibility bus on it, as
# a screen reader's desktop has: sets bus_pid and a11y_pid, which the caller
# stops when it ends, and exports DBUS_SESSION_BUS_ADDRESS.
start_accessibility_bus() {
  local launcher=/usr/libexec/at-spi-bus-launcher
  [[ -x "$launcher" ]] || fail "no $launcher (Debian at-spi2-core)"
  dbus-daemon --session --nofork --print-address=3 3>"$work/bus" 2>/dev/null &
  bus_pid=$!
  wait_until 5 "the session bus" test -s "$work/bus" || true
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
  [[ -n "$DBUS_SESSION_BUS_ADDRESS" ]] || fail "no session bus"
  export DBUS_SESSION_BUS_ADDRESS
  "$launcher" --launch-immediately >"$work/a11y.log" 2>&1 &
  a11y_pid=$!
}

# Back from the safe tray through the icon's menu under the mouse ("Unhide..."
# and tray password $1); prints the main window's id.
unhide_by_tray_menu() {
  local dialog
  xdotool click 3
  wait_for_menu >/dev/null || fail "no menu on the icon"
  xdotool key u
  dialog=$(wait_for_window 'Unhide...') || fail "no Unhide dialog"
  xdotool windowfocus --sync "$dialog"
  xdotool type --delay 20 "$1"
  xdotool key Return
  wait_for_window 'Keymarsh 2000' || fail "the window did not come back"
}
