#!/usr/bin/env bash
# Starting the program again while it runs: the second start hands over to the
# first and ends. Hidden in a real notification area (trayer), the first one's
# Unhide dialog asks for the tray password, the way back without a mouse; shown,
# the window stays the one window and a document named opens in it. A socket
# left by a killed keeper does not keep the next one from starting.
set -euo pipefail
keymarsh=$1
fixture=$2

if [[ -n "${KM_E2E_INNER:-}" && -z "${KM_E2E_BUS:-}" ]]; then
  export KM_E2E_BUS=1
  exec dbus-run-session -- "$0" "$@"
fi

SHOT_PREFIX=again_
source "$(dirname "$0")/common.sh"

tray_pid=
trap 'cleanup; kill $tray_pid 2>/dev/null || true' EXIT

# Starts the program again with arguments "$@" and fails unless it ends at
# once, successfully, leaving the first one running.
start_again() {
  local second
  "$keymarsh" "$@" >"$work/second.log" 2>&1 &
  second=$!
  wait_gone "$second" || fail "the second start did not end"
  wait "$second" || fail "the second start ended with $?: $(cat "$work/second.log")"
  kill -0 "$pid" 2>/dev/null || fail "the first keeper ended"
}
# Fails unless every visible window named $1 belongs to the first keeper.
only_first() {
  local id ids
  ids=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null) || true
  [[ -n "$ids" ]] || fail "no window '$1'"
  for id in $ids; do
    [[ "$(xdotool getwindowpid "$id")" == "$pid" ]] || fail "a window '$1' of another process"
  done
}

trayer --edge bottom --align right --widthtype pixel --width 100 --height 24 >/dev/null 2>&1 &
tray_pid=$!
wait_for_window panel >/dev/null || fail "trayer did not start"

doc=$work/docs/again.kmd
other=$work/docs/other.kmd
"$fixture" write "$other" "other pw" 2 || fail "fixture not written"
start_on_document "$doc" "open sesame" 12
main=$(unlock 'open sesame')

# Hidden: the second start brings the first one's Unhide dialog.
xdotool windowfocus --sync "$main"
xdotool key ctrl+t
dialog=$(wait_for_window 'Safe Tray') || fail "Ctrl+T opened no tray dialog"
xdotool windowfocus --sync "$dialog"
xdotool type --delay 20 'Tray Pw'
xdotool key Return
wait_window_hidden 'Keymarsh 2000' || fail "the window did not hide"
start_again
dialog=$(wait_for_window 'Unhide...') || fail "starting again while hidden showed no Unhide dialog"
only_first 'Unhide...'
shot unhide
# A third start while it asks raises the same dialog, and no second one.
start_again
[[ $(xdotool search --onlyvisible --name '^Unhide\.\.\.$' | wc -l) == 1 ]] || fail "a second Unhide dialog"
xdotool windowfocus --sync "$dialog"
xdotool type --delay 20 'Tray Pw'
xdotool key Return
wait_window_gone 'Unhide...' || fail "the Unhide dialog stays"
main=$(wait_for_window 'Keymarsh 2000') || fail "the window did not come back"
only_first 'Keymarsh 2000'
echo -n "before" | xclip -selection clipboard
xdotool windowfocus --sync "$main"
xdotool type --delay 30 'account 007'
xdotool key ctrl+c
wait_for_clipboard $'pass007\u00e9' || fail "back from the tray, the password copied is '$(clipboard)'"

# Shown: nothing new for the same document; another one named opens in the
# first keeper, after its Password Check.
start_again "@$doc"
wait_handled "$main" || fail "the window handles no input"
xdotool search --name '^Password Check$' >/dev/null 2>&1 && fail "the open document was asked for again"
start_again "@$other"
check=$(wait_for_window 'Password Check') || fail "the document named opened no Password Check"
only_first 'Password Check'
xdotool windowfocus --sync "$check"
xdotool type --delay 20 'other pw'
xdotool key Return
wait_window_gone 'Password Check' || fail "Password Check still open"
xdotool windowfocus --sync "$main"
xdotool key ctrl+a
xdotool type --delay 30 'account 002'
xdotool key ctrl+c
wait_for_clipboard $'pass002\u00e9' || fail "the other document is not the one open: '$(clipboard)'"

# The socket is the user's alone, in the runtime folder.
sockets=("$XDG_RUNTIME_DIR"/keymarsh-*)
((${#sockets[@]} == 1)) || fail "sockets: ${sockets[*]}"
[[ "$(stat -c '%a %F' "${sockets[0]}")" == "600 socket" ]] || fail "the socket is $(stat -c '%a %F' "${sockets[0]}")"

# Killed, the keeper leaves its socket; the next start is a keeper of its own.
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=
[[ -S "${sockets[0]}" ]] || fail "the killed keeper's socket is gone: the stale case is not tested"
start_on_document "$doc" "open sesame" 3
main=$(unlock 'open sesame')
start_again
wait_handled "$main" || fail "the window handles no input"
xdotool search --name '^Password Check$' >/dev/null 2>&1 && fail "a shown keeper asked for its document again"
quit_by_file_menu "$main"
echo "e2e: a second start hands over to the first, hidden (Unhide dialog) or shown"
