#!/usr/bin/env bash
# The keeper's menus as a native Wayland client, in a headless sway of its
# own: each main menu opens by its Alt key as a pop-up of the window (no
# window of its own in the compositor's tree) and takes its item's key; the
# safe tray's menu, asked for by a desktop that does not draw it (sni_host
# context, as swaybar asks), never becomes a window of its own: with every
# window hidden the Unhide dialog answers, floating, and on a shown dialog
# the menu pops up on it and takes its keys.
#   wayland_menus.sh KEYMARSH E2E_FIXTURE SNI_HOST
# As root it runs again as nobody (sway_session.sh). KM_E2E_SHOTS=folder
# keeps screenshots (grim).
set -euo pipefail
export LC_ALL=C.UTF-8
unset LANGUAGE

source "$(dirname "$0")/waits.sh"
source "$(dirname "$0")/sway_session.sh"
again_as_nobody "$0" "$@"

keymarsh=$1
fixture=$2
sni_host=$3
SHOT_PREFIX=wayland_menus_
make_work
# A menu's Alt key. Alt stays down a moment after the key: Qt matches the
# key to the menu when it handles it, by the keyboard's state then, and as
# the call ends Alt goes up and the seat's keyboard takes over again.
alt() { keys -M alt -k "$1" -s 150 -m alt; }

mkdir -p "$work/docs"
start_sway
# The desktop's side of the tray icons, which the safe tray needs.
"$sni_host" watch "$work/items" &
pids+=($!)
wait_until 5 "sni_host to be ready" grep -qx ready "$work/items" 2>/dev/null || fail "sni_host did not start"

"$fixture" write "$work/docs/menus.kmd" "open sesame" 5 || fail "fixture not written"
QT_QPA_PLATFORM=wayland "$keymarsh" "@$work/docs/menus.kmd" >"$work/keymarsh.log" 2>&1 &
pid=$!
pids+=("$pid")
await_window 'Password Check' >/dev/null || fail "no Password Check: $(windows)"
wait_until 10 "the Password Check to have the keyboard" focused_is 'Password Check' || fail "the Password Check has no focus"
keys 'open sesame'
keys -k Return
await_window_gone 'Password Check' || fail "the password was not taken"
await_window 'Keymarsh 2000' >/dev/null || fail "no main window: $(windows)"
wait_until 10 "the main window to have the keyboard" focused_is 'Keymarsh 2000' || fail "the main window has no focus"
only_main=$'floating_con|Keymarsh 2000'
[[ "$(placed)" == "$only_main" ]] || fail "windows at the start: $(placed)"

# Alt key of the menu, the keys in it, and the window its item opens, which
# floats over the main window (a window of no window would be tiled over the
# screen). Sort's items open no window: from it, Left goes to the Account
# menu beside it.
while IFS='|' read -r -u 3 menu inside opened; do
  alt "$menu"
  # A pop-up, not a window: nothing new in the tree. (A menu as a window of
  # its own would show here, tiled over the screen.)
  [[ "$(placed)" == "$only_main" ]] || fail "Alt+$menu: $(placed)"
  shot "alt_$menu"
  read -r -a presses <<<"$inside"
  for k in "${presses[@]}"; do keys -k "$k"; done
  await_window "$opened" >/dev/null || fail "Alt+$menu then $inside opened no '$opened': $(placed)"
  grep -Fqx "floating_con|$opened" <<<"$(placed)" || fail "'$opened' does not float: $(placed)"
  swaymsg "[title=\"^$opened\$\"] kill" >/dev/null
  await_window_gone "$opened" || fail "'$opened' stays"
  wait_until 10 "the main window to have the keyboard" focused_is 'Keymarsh 2000' || fail "no focus after '$opened'"
done 3<<'EOF'
f|o|Open
a|e|Account Editor
s|Left e|Account Editor
o|p|Options
h|a|About
EOF

# Into the safe tray through Tools.
alt t
keys -k t
await_window 'Safe Tray' >/dev/null || fail "Alt+T then T opened no Safe Tray dialog: $(placed)"
wait_until 10 "the Safe Tray dialog to have the keyboard" focused_is 'Safe Tray' || fail "the Safe Tray dialog has no focus"
keys 'Tray Pw'
keys -k Return
wait_until 10 "every window to hide" eval '[[ -z "$(placed)" ]]' || fail "not hidden: $(placed)"
registered() { grep -qvx ready "$work/items"; }
wait_until 5 "the icon to register" registered || fail "the icon did not register with the desktop"
item=$(grep -vx ready "$work/items" | tail -n1)

# Asked for while nothing is shown: the Unhide dialog, alone and floating.
"$sni_host" context "$item" || fail "the icon took no right click"
await_window 'Unhide\.\.\.' >/dev/null || fail "the right click showed no Unhide dialog: $(placed)"
shot tray_unhide
[[ "$(placed)" == 'floating_con|Unhide...' ]] || fail "after the right click: $(placed)"
wait_until 10 "the Unhide dialog to have the keyboard" focused_is 'Unhide...' || fail "the Unhide dialog has no focus"

# Asked for again, the menu pops up on the dialog and takes its keys: Close
# asks first, and No keeps everything as it was.
"$sni_host" context "$item" || fail "the icon took no second right click"
shot tray_menu
[[ "$(placed)" == 'floating_con|Unhide...' ]] || fail "the menu as a window: $(placed)"
keys -k c
await_window Confirm >/dev/null || fail "the menu's Close asked nothing: $(placed)"
wait_until 10 "the question to have the keyboard" focused_is Confirm || fail "the question has no focus"
keys -k n
await_window_gone Confirm || fail "the question stays"
wait_until 10 "the Unhide dialog to have the keyboard" focused_is 'Unhide...' || fail "the Unhide dialog lost the focus"
keys 'Tray Pw'
keys -k Return
await_window_gone 'Unhide\.\.\.' || fail "the tray password was not taken"
wait_until 10 "the main window to have the keyboard" focused_is 'Keymarsh 2000' || fail "the window did not come back"

# Exit from the File menu ends it (nothing to save).
alt f
keys -k x
wait_gone "$pid" || fail "Alt+F then X did not end the program"
wait "$pid" || fail "Keymarsh exited with $?"
echo "e2e: on Wayland the main menus pop up by their Alt keys; the tray's menu is never a window of its own"
