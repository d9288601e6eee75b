#!/usr/bin/env bash
# The safe tray on a real desktop, driven from outside. Ctrl+T and a password
# hide the program and no window of it stays visible; a left click on the
# icon does nothing; the icon's menu item "&Unhide..." and the password bring
# the window back with the same document; "&Open file" cancelled leaves it
# hidden; "&Close" ends it. The desktop ($3):
#   tray   a standalone notification area (trayer) on the program's Xvfb: the
#          menu is the program's own, opened by a right click on the icon,
#          which is found as a child window of trayer's panel;
#   sni    a desktop that draws tray menus itself (StatusNotifierItem, played
#          by sni_host, $4): the menu is read and clicked over D-Bus;
#   plain  no notification area: Ctrl+T is refused and the window stays.
# KM_E2E_SHOTS=folder keeps screenshots.
set -euo pipefail
keymarsh=$1
fixture=$2
desktop=$3
sni_host=${4:-}

# Inside the Xvfb that common.sh starts, a session bus of its own, ended with
# the script: on the user's bus a StatusNotifierItem desktop would take the
# icon away from the desktop under test.
if [[ -n "${KM_E2E_INNER:-}" && -z "${KM_E2E_BUS:-}" ]]; then
  export KM_E2E_BUS=1
  exec dbus-run-session -- "$0" "$@"
fi

SHOT_PREFIX=${desktop}_
source "$(dirname "$0")/common.sh"

tray_pid=
host_pid=
trap 'cleanup; kill $tray_pid $host_pid 2>/dev/null || true' EXIT

# Fails unless the main window goes out of sight and the program runs on;
# with $2, first waits until the dialog captioned $2 has handled all before.
hidden() {
  if [[ -n "${2:-}" ]]; then
    wait_handled "$(wait_for_window "$2")" || fail "$1: no '$2' dialog"
  fi
  wait_window_hidden 'Keymarsh 2000' || fail "$1: the main window is still visible"
  kill -0 "$pid" 2>/dev/null || fail "$1: Keymarsh ended"
}
# Looks the account up and copies its password: the document is the one opened.
same_document() {
  echo -n "before" | xclip -selection clipboard
  xdotool windowfocus --sync "$1"
  xdotool type --delay 30 'account 007'
  xdotool key ctrl+c
  wait_for_clipboard $'pass007\u00e9' || fail "$2: the password copied is '$(clipboard)'"
}
# Types $2 into the dialog captioned $1 and presses Return.
answer() {
  local dialog
  dialog=$(wait_for_window "$1") || fail "no '$1' dialog"
  xdotool windowfocus --sync "$dialog"
  xdotool key ctrl+a
  xdotool type --delay 20 "$2"
  xdotool key Return
}
# A plain box captioned $1 is shown; Return closes it.
box() {
  local b
  b=$(wait_for_window "$1") || fail "no '$1' box"
  shot "box_${2}"
  xdotool windowfocus --sync "$b"
  xdotool key Return
  wait_window_gone "$1" || fail "the '$1' box stays"
}

case "$desktop" in
  tray)
    trayer --edge bottom --align right --widthtype pixel --width 100 --height 24 >/dev/null 2>&1 &
    tray_pid=$!
    panel=$(wait_for_window panel) || fail "trayer did not start"
    ;;
  sni)
    items=$work/items
    "$sni_host" watch "$items" &
    host_pid=$!
    wait_until 5 "sni_host to be ready" grep -qx ready "$items" 2>/dev/null || fail "sni_host did not start"
    ;;
  plain) ;;
  *) fail "unknown desktop $desktop" ;;
esac

doc=$work/docs/tray.kmd
"$fixture" write "$doc" "open sesame" 12 || fail "fixture not written"
"$keymarsh" "@$doc" > "$work/keymarsh.log" 2>&1 &
pid=$!
main=$(unlock 'open sesame')

if [[ "$desktop" == plain ]]; then
  xdotool windowfocus --sync "$main"
  xdotool key ctrl+t
  warning=$(wait_for_window Warning) || fail "Ctrl+T without a notification area: no refusal"
  shot refused
  xdotool search --name '^Safe Tray$' >/dev/null 2>&1 && fail "the tray dialog opened all the same"
  xdotool windowfocus --sync "$warning"
  xdotool key Return
  wait_window_gone Warning || fail "the refusal stays"
  xdotool search --onlyvisible --name '^Keymarsh 2000$' >/dev/null || fail "the window did not stay"
  same_document "$main" "after the refusal"
  quit_by_file_menu "$main"
  echo "e2e: without a notification area the safe tray is refused and the window stays"
  exit 0
fi

# The program's icon's line in trayer's window tree.
icon_line() { grep -m1 '("Keymarsh"' <<<"$(xwininfo -id "$panel" -tree)"; }
# Prints "X Y" of the middle of the program's icon in trayer's panel.
icon_middle() {
  local line
  wait_until 5 "the icon in the notification area" icon_line >/dev/null || fail "no icon in the notification area"
  line=$(icon_line)
  # "0x... "Keymarsh": ("Keymarsh" "Keymarsh")  22x22+0+0  +1257+1001"
  [[ "$line" =~ ([0-9]+)x([0-9]+)\+-?[0-9]+\+-?[0-9]+\ +\+(-?[0-9]+)\+(-?[0-9]+) ]] || fail "icon geometry unread: $line"
  local w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
  ((w > 1 && h > 1)) || fail "the icon has no size: $line"
  echo "$((x + w / 2)) $((y + h / 2))"
}
# Sets item to the icon's service on the StatusNotifierItem desktop once it
# has registered (again: the icon registers at each hiding).
registrations=0
registered() { (($(grep -cvx ready "$items" || true) > registrations)); }
await_item() {
  wait_until 5 "the icon to register" registered || fail "the icon did not register with the desktop"
  registrations=$(grep -cvx ready "$items")
  item=$(grep -vx ready "$items" | tail -n1)
}
# Fails when a window of the program shows after the left click.
no_window_shown() {
  xdotool search --onlyvisible --name '^(Keymarsh 2000|Unhide\.\.\.|Open File\.\.\.|Confirm)$' >/dev/null 2>&1 \
    && fail "a left click on the icon showed a window"
  return 0
}
# A left click on the icon, then the menu item by its key $1 (u, o, c). What
# the program does after the click comes before it has handled the right
# click (tray) or the next call of the desktop (sni).
pick() {
  if [[ "$desktop" == tray ]]; then
    read -r ix iy < <(icon_middle)
    xdotool mousemove "$ix" "$iy"
    xdotool click 1
    xdotool click 3
    wait_for_menu >/dev/null || fail "no menu on the icon"
    no_window_shown
    shot "menu_$1"
    xdotool key "$1"
  else
    "$sni_host" activate "$item" || fail "no left click on the icon"
    "$sni_host" menu "$item" >/dev/null || fail "the icon offers no menu"
    no_window_shown
    local label
    case "$1" in
      u) label=_Unhide... ;;
      o) label='_Open file' ;;
      c) label=_Close ;;
    esac
    "$sni_host" click "$item" "$label" || fail "no menu item $label"
  fi
}

# In: a three-letter password is refused, four or more are taken.
xdotool windowfocus --sync "$main"
xdotool key ctrl+t
wait_for_window 'Safe Tray' >/dev/null || fail "Ctrl+T opened no tray dialog"
shot set_mode
answer 'Safe Tray' 'abc'
box 'Invalid Password' too_short
answer 'Safe Tray' 'Tray Pw'
wait_window_gone 'Safe Tray' || fail "the tray dialog stays"
hidden "after Ctrl+T"
shot hidden
if [[ "$desktop" == sni ]]; then
  # The desktop's own menu offers the same items, with its mnemonic marks.
  await_item
  menu=$("$sni_host" menu "$item" | sed 's/^[0-9]* //') || fail "the icon offers no menu"
  [[ "$menu" == $'_Unhide...\n_Open file\nOpen _Help Index\n-\n_Close' ]] || fail "the desktop's menu is: $menu"
  [[ "$("$sni_host" tip "$item")" == $'Keymarsh 2000\n64' ]] || fail "tip and picture: $("$sni_host" tip "$item")"
fi

# Back: a wrong letter case is refused, the right password brings the window.
pick u
answer 'Unhide...' 'tray pw'
box 'Invalid password' wrong
hidden "after a wrong password" 'Unhide...'
shot unhide_mode
answer 'Unhide...' 'Tray Pw'
wait_window_gone 'Unhide...' || fail "the unhide dialog stays"
main=$(wait_for_window 'Keymarsh 2000') || fail "the window did not come back"
shot back
same_document "$main" "back from the tray"
# The icon has gone with the tray password.
if [[ "$desktop" == tray ]]; then
  # Read whole first: a pipe into grep -q could lose a match to SIGPIPE.
  grep -q '("Keymarsh"' <<<"$(xwininfo -id "$panel" -tree)" && fail "the icon stays in the notification area"
else
  "$sni_host" menu "$item" >/dev/null 2>&1 && fail "the icon stays on the desktop"
fi

# The notification area goes away while hidden: the Unhide dialog comes as a
# window of its own, still asking for the tray password. The program hears
# the area go (the tray's selection, the watcher's name on the bus).
start_area() {
  if [[ "$desktop" == tray ]]; then
    trayer --edge bottom --align right --widthtype pixel --width 100 --height 24 >/dev/null 2>&1 &
    tray_pid=$!
    panel=$(wait_for_window panel) || fail "trayer did not start again"
  else
    items=$work/items_again
    registrations=0
    "$sni_host" watch "$items" &
    host_pid=$!
    wait_until 5 "sni_host to be ready" grep -qx ready "$items" 2>/dev/null || fail "sni_host did not start again"
  fi
}
xdotool windowfocus --sync "$main"
xdotool key ctrl+t
answer 'Safe Tray' 'gone tray'
wait_window_gone 'Safe Tray' || fail "the tray dialog stays"
hidden "before the tray went away"
if [[ "$desktop" == tray ]]; then
  kill "$tray_pid"
  wait "$tray_pid" 2>/dev/null || true
else
  await_item
  kill "$host_pid"
  wait "$host_pid" 2>/dev/null || true
fi
wait_for_window 'Unhide...' >/dev/null || fail "the tray went away and no Unhide dialog came"
shot tray_gone
answer 'Unhide...' 'Gone tray'
box 'Invalid password' tray_gone_wrong
hidden "after a wrong password with the tray gone" 'Unhide...'
answer 'Unhide...' 'gone tray'
wait_window_gone 'Unhide...' || fail "the unhide dialog stays with the tray gone"
main=$(wait_for_window 'Keymarsh 2000') || fail "the window did not come back with the tray gone"
same_document "$main" "back with the tray gone"
start_area

# In again with a new password; "&Open file" cancelled stays hidden.
xdotool windowfocus --sync "$main"
xdotool key ctrl+t
answer 'Safe Tray' 'second'
wait_window_gone 'Safe Tray' || fail "the tray dialog stays"
hidden "the second time"
if [[ "$desktop" == sni ]]; then
  await_item
fi
pick o
dialog=$(wait_for_window 'Open File...') || fail "no Open File dialog"
shot open_file_mode
xdotool windowfocus --sync "$dialog"
xdotool key Escape
wait_window_gone 'Open File...' || fail "the Open File dialog stays"
hidden "after Open file was cancelled"
xdotool search --name '^Open$' >/dev/null 2>&1 && fail "Open ran after a cancel"

# "&Close" ends the program without the tray password.
pick c
question=$(wait_for_window Confirm) || fail "no question on Close"
shot disable
xdotool windowfocus --sync "$question"
xdotool key y
await_end "Keymarsh did not end on Close"
grep -q '^Auto%20Hide=' "$conf" || fail "the close wrote no settings"
echo "e2e ($desktop): hidden in the notification area, back with the same document, ended from the tray"
