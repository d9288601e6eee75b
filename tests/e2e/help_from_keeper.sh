#!/usr/bin/env bash
# Help from the installed keeper: F1 starts the installed KeymarshHelp beside
# it on the contents, the Options dialog's Help button on its page. Also the
# main window carries the program's icon. KM_E2E_SHOTS=folder keeps
# screenshots.
set -euo pipefail
build=$(realpath "$1")

SHOT_PREFIX=help_from_keeper_
source "$(dirname "$0")/common.sh"

prefix=$work/prefix
"$(dirname "$0")/../packaging/install_into.sh" "$build" "$prefix" || fail "install"

# Waits for the help window titled $1, checks the program and its arguments
# (the rest), and closes it again.
expect_help() {
  local title=$1 help wid
  shift
  wid=$(wait_for_window "Keymarsh 2000 Help - $title") || fail "no help window on $title"
  help=$(xdotool getwindowpid "$wid")
  [[ $(readlink "/proc/$help/exe") == "$prefix/bin/KeymarshHelp" ]] || fail "started $(readlink "/proc/$help/exe")"
  [[ $(readlink "/proc/$help/cwd") == "$prefix/bin" ]] || fail "help runs in $(readlink "/proc/$help/cwd")"
  local argv=()
  mapfile -d '' argv <"/proc/$help/cmdline"
  [[ "${argv[*]:1}" == "$*" && ${#argv[@]} -eq $(($# + 1)) ]] || fail "help arguments: $(printf '[%s] ' "${argv[@]}")"
  shot "help_$title"
  kill "$help"
  wait_window_gone "Keymarsh 2000 Help - $title" || fail "the help window stays"
}

cd "$work/docs"
"$prefix/bin/Keymarsh" >"$work/keymarsh.log" 2>&1 &
pid=$!
main=$(wait_for_window 'Keymarsh 2000') || fail "no main window"
# The program's icon is set once the window has drawn.
_has_icon() { grep -q 'Icon (32 x 32)' <<<"$(xprop -id "$main" _NET_WM_ICON)"; }
wait_until 10 "the main window's icon" _has_icon || true
icon=$(xprop -id "$main" _NET_WM_ICON)
grep -q 'Icon (32 x 32)' <<<"$icon" || fail "the main window has no icon: $icon"

xdotool windowfocus --sync "$main"
xdotool key F1
expect_help Contents ""

menu_item "$main" alt+o p
options=$(wait_for_window 'Options') || fail "no Options dialog"
xdotool windowfocus --sync "$options"
xdotool key alt+h
expect_help Options "@Preferences"
xdotool windowfocus --sync "$options"
xdotool key alt+o
wait_window_gone 'Options' || fail "the Options dialog stays"

kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
echo "help from keeper: ok"
