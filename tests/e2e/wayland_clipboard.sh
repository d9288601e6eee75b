#!/usr/bin/env bash
# The keeper as a native Wayland client: a headless sway of its own, keys
# from wtype, the clipboard read with wl-paste. Unlocks a document, copies a
# password, and checks the text and its password-manager hint on the Wayland
# clipboard and the app ids the compositor sees (the desktop entries' ids).
#   wayland_clipboard.sh KEYMARSH KEYMARSHHELP E2E_FIXTURE
# sway refuses to run as root: root runs the test again as nobody, on copies
# of the programs in a folder nobody owns. KM_E2E_SHOTS=folder keeps
# screenshots (grim).
set -euo pipefail
# wl-paste's text and the expected bytes alike are UTF-8, whatever the caller's locale.
export LC_ALL=C.UTF-8
unset LANGUAGE

if [[ $(id -u) -eq 0 ]]; then
  copy=$(mktemp -d)
  trap 'rm -rf "$copy"' EXIT
  cp "$1" "$2" "$3" "$0" "$(dirname "$0")/waits.sh" "$copy/"
  chown -R 65534:65534 "$copy"
  chmod 755 "$copy"
  shots=${KM_E2E_SHOTS:+$copy/shots}
  set +e
  setpriv --reuid=65534 --regid=65534 --clear-groups \
    env HOME="$copy" KM_E2E_SHOTS="$shots" "$copy/$(basename "$0")" \
    "$copy/$(basename "$1")" "$copy/$(basename "$2")" "$copy/$(basename "$3")"
  status=$?
  set -e
  [[ -n "$shots" && -d "$shots" ]] && cp "$shots"/* "$KM_E2E_SHOTS/" 2>/dev/null
  exit $status
fi

keymarsh=$1
help=$2
fixture=$3
source "$(dirname "$0")/waits.sh"
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# A picture waits for the window to finish drawing, which only the picture needs.
_screen_settled() { settled_picture "$work/screen" grim -t ppm -; }
shot() {
  [[ -n "${KM_E2E_SHOTS:-}" ]] || return 0
  rm -f "$work/screen"
  wait_until 3 "the screen to settle" _screen_settled || true
  mkdir -p "$KM_E2E_SHOTS" && grim "$KM_E2E_SHOTS/wayland_$1.png" || true
}
fail() {
  echo "FAIL: $*" >&2
  shot failure
  [[ -f "$work/keymarsh.log" ]] && cat "$work/keymarsh.log" >&2
  exit 1
}

export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$work/docs"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY SWAYSOCK QT_QPA_PLATFORM
# A session bus of its own, as a desktop session has.
eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")

printf 'output HEADLESS-1 resolution 1280x1024\n' >"$work/sway.conf"
WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
pids+=($!)
sway_up() {
  socket=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'sway-ipc.*.sock' | head -n1)
  [[ -n "$socket" ]] && compgen -G "$XDG_RUNTIME_DIR/wayland-*.lock" >/dev/null
}
wait_until 10 "sway's sockets" sway_up || fail "sway did not start: $(cat "$work/sway.log")"
export SWAYSOCK=$socket
WAYLAND_DISPLAY=$(basename "$(compgen -G "$XDG_RUNTIME_DIR/wayland-*.lock" | head -n1)" .lock)
export WAYLAND_DISPLAY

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
# The line of the window whose whole title matches the pattern $1.
window_line() { grep -E -m1 "^[^|]*\|[^|]*\|$1\$" <<<"$(windows)"; }
# Waits for a window whose whole title matches the pattern $1 and prints its line.
await_window() { wait_until 10 "a window '$1'" window_line "$1" >/dev/null && window_line "$1"; }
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
# wtype loses the first key of a call unless it waits between keys.
keys() { wtype -s 150 "$@"; }

"$fixture" write "$work/docs/way.kmd" "open sesame" 5 || fail "fixture not written"
QT_QPA_PLATFORM=wayland "$keymarsh" "@$work/docs/way.kmd" >"$work/keymarsh.log" 2>&1 &
pid=$!
pids+=("$pid")

check=$(await_window 'Password Check') || fail "no Password Check: $(windows)"
# Native, not through XWayland, and named by the desktop entry's id.
[[ "$check" == 'org.orlenbrook.Keymarsh|xdg_shell|Password Check' ]] || fail "Password Check window: $check"
wait_until 10 "the Password Check to have the keyboard" focused_is 'Password Check' || fail "the Password Check has no focus"
keys 'open sesame'
keys -k Return
wait_until 5 "the Password Check to go" eval '! window_line "Password Check" >/dev/null' ||
  fail "the password was not taken"
main=$(await_window 'Keymarsh 2000') || fail "no main window: $(windows)"
[[ "$main" == 'org.orlenbrook.Keymarsh|xdg_shell|Keymarsh 2000' ]] || fail "main window: $main"

wait_until 10 "the main window to have the keyboard" focused_is 'Keymarsh 2000' || fail "the main window has no focus"
keys 'account 002'
shot lookup
keys -M ctrl -k c -m ctrl
# The fixture's passwords end in e-acute (byte 0xE9), which reaches the clipboard as UTF-8.
expected=$'pass002\xc3\xa9'
pasted_is() { [[ "$(wl-paste -n 2>/dev/null || true)" == "$1" ]]; }
wait_until 5 "the Wayland clipboard to hold the password" pasted_is "$expected" || true
got=$(wl-paste -n 2>/dev/null || true)
[[ "$got" == "$expected" ]] || fail "the Wayland clipboard holds '$got'"
types=$(wl-paste --list-types)
grep -qx 'x-kde-passwordManagerHint' <<<"$types" || fail "no password-manager hint among: $types"
[[ "$(wl-paste -n -t x-kde-passwordManagerHint)" == secret ]] || fail "the hint is not 'secret'"

# The compositor's close request ends it like the close box (nothing to save).
swaymsg '[app_id="org.orlenbrook.Keymarsh"] kill' >/dev/null
wait_gone "$pid" || fail "Keymarsh did not close"
wait "$pid" || fail "Keymarsh exited with $?"

# The help window carries its own entry's id.
QT_QPA_PLATFORM=wayland "$help" >"$work/help.log" 2>&1 &
pids+=($!)
guide=$(await_window 'Keymarsh 2000 Help - .+') || fail "no help window: $(windows)"
[[ "$guide" == org.orlenbrook.KeymarshHelp\|xdg_shell\|* ]] || fail "help window: $guide"
echo "e2e: native on Wayland; password and hint on the clipboard; app ids org.orlenbrook.Keymarsh and .KeymarshHelp"
