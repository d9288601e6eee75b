#!/usr/bin/env bash
# The keeper as a native Wayland client: a headless sway of its own, keys
# from wtype, the clipboard read with wl-paste. Unlocks a document, copies a
# password, and checks the text and its password-manager hint on the Wayland
# clipboard and the app ids the compositor sees (the desktop entries' ids).
#   wayland_clipboard.sh KEYMARSH KEYMARSHHELP E2E_FIXTURE
# As root it runs again as nobody (sway_session.sh). KM_E2E_SHOTS=folder
# keeps screenshots (grim).
set -euo pipefail
# wl-paste's text and the expected bytes alike are UTF-8, whatever the caller's locale.
export LC_ALL=C.UTF-8
unset LANGUAGE

source "$(dirname "$0")/waits.sh"
source "$(dirname "$0")/sway_session.sh"
again_as_nobody "$0" "$@"

keymarsh=$1
help=$2
fixture=$3
SHOT_PREFIX=wayland_
make_work

mkdir -p "$work/docs"
start_sway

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
