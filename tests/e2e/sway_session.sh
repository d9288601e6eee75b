# A headless sway of its own for the Wayland scripts: its sockets, a session
# bus, a keyboard on the seat, and what the compositor tells of its windows.
# Sourced after waits.sh.

# sway refuses to run as root: root runs the calling script again as nobody,
# on copies of it, of its helpers and of every file among its arguments, in a
# folder nobody owns, and ends with its status. KM_E2E_SHOTS=folder keeps
# screenshots (grim), copied back.
#   again_as_nobody "$0" "$@"
again_as_nobody() {
  [[ $(id -u) -eq 0 ]] || return 0
  local script=$1 copy arg status shots
  shift
  copy=$(mktemp -d)
  local args=()
  cp "$script" "$(dirname "$script")/waits.sh" "$(dirname "$script")/sway_session.sh" "$copy/"
  for arg in "$@"; do
    if [[ -f "$arg" ]]; then
      cp "$arg" "$copy/"
      args+=("$copy/$(basename "$arg")")
    else
      args+=("$arg")
    fi
  done
  chown -R 65534:65534 "$copy"
  chmod 755 "$copy"
  shots=${KM_E2E_SHOTS:+$copy/shots}
  set +e
  setpriv --reuid=65534 --regid=65534 --clear-groups \
    env HOME="$copy" KM_E2E_SHOTS="$shots" "$copy/$(basename "$script")" "${args[@]}"
  status=$?
  set -e
  [[ -n "$shots" && -d "$shots" ]] && cp "$shots"/* "$KM_E2E_SHOTS/" 2>/dev/null
  rm -rf "$copy"
  exit $status
}

# After again_as_nobody: a work folder, removed at the end with every process
# in pids; shot NAME takes a picture named SHOT_PREFIX NAME into
# KM_E2E_SHOTS once the screen has settled; fail says why, with the keeper's
# log, and ends the script.
make_work() {
  work=$(mktemp -d)
  pids=()
  trap _end_work EXIT
}
_end_work() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
# A picture waits for the windows to finish drawing, which only the picture needs.
_screen_settled() { settled_picture "$work/screen" grim -t ppm -; }
shot() {
  [[ -n "${KM_E2E_SHOTS:-}" ]] || return 0
  rm -f "$work/screen"
  wait_until 3 "the screen to settle" _screen_settled || true
  mkdir -p "$KM_E2E_SHOTS" && grim "$KM_E2E_SHOTS/${SHOT_PREFIX:-}$1.png" || true
}
fail() {
  echo "FAIL: $*" >&2
  shot failure
  [[ -f "$work/keymarsh.log" ]] && cat "$work/keymarsh.log" >&2
  exit 1
}

# Starts the session in $work; sets SWAYSOCK and WAYLAND_DISPLAY.
start_sway() {
  export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
  mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset DISPLAY WAYLAND_DISPLAY SWAYSOCK QT_QPA_PLATFORM
  # A session bus of its own, as a desktop session has.
  eval "$(dbus-launch --sh-syntax)"
  pids+=("$DBUS_SESSION_BUS_PID")

  printf 'output HEADLESS-1 resolution 1280x1024\n' >"$work/sway.conf"
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
  pids+=($!)
  wait_until 10 "sway's sockets" _sway_up || fail "sway did not start: $(cat "$work/sway.log")"
  export SWAYSOCK=$socket
  WAYLAND_DISPLAY=$(basename "$(compgen -G "$XDG_RUNTIME_DIR/wayland-*.lock" | head -n1)" .lock)
  export WAYLAND_DISPLAY

  # Each wtype call is a virtual keyboard that goes when the call ends. Were
  # it the seat's only keyboard, the seat would lose its keyboard, and the
  # program its focus, after every call, and an open menu closes on that as
  # on any loss of focus. A desktop's keyboard stays: this one, which types
  # nothing, stays until the end.
  exec {keyboard}> >(exec wtype -)
  pids+=($!)
  wait_until 5 "the seat's keyboard" _keyboard_on_seat || fail "no keyboard on the seat"
}
_sway_up() {
  socket=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'sway-ipc.*.sock' | head -n1)
  [[ -n "$socket" ]] && compgen -G "$XDG_RUNTIME_DIR/wayland-*.lock" >/dev/null
}
_keyboard_on_seat() { swaymsg -t get_inputs | grep -q '"type": "keyboard"'; }

# The windows sway manages, one a line: "app_id|shell|title".
windows() {
  swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("pid"):
        print("%s|%s|%s" % (n.get("app_id"), n.get("shell"), n.get("name")))
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))'
}
# The windows as sway places them, one a line: "con|title" for a tiled one,
# "floating_con|title" for a floating one.
placed() {
  swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("pid"):
        print("%s|%s" % (n.get("type"), n.get("name")))
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))'
}
# The line of the window whose whole title matches the pattern $1.
window_line() { grep -E -m1 "^[^|]*\|[^|]*\|$1\$" <<<"$(windows)"; }
# Waits for a window whose whole title matches the pattern $1 and prints its line.
await_window() { wait_until 10 "a window '$1'" window_line "$1" >/dev/null && window_line "$1"; }
_no_window_line() { ! window_line "$1" >/dev/null; }
# Waits until no window's whole title matches the pattern $1.
await_window_gone() { wait_until 10 "the window '$1' to go" _no_window_line "$1"; }
# The title of the window with the keyboard focus.
focused() {
  swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("focused") and n.get("pid"):
        print(n.get("name"))
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))'
}
focused_is() { [[ "$(focused)" == "$1" ]]; }
# When a call's keyboard arrives, sway sends the focused window a leave, an
# enter and the call's keymap: the pause lets the program take them in
# before the first key. (Without the lasting keyboard above, the first key of
# each call was lost.)
keys() { wtype -s 150 "$@"; }
