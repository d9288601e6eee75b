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

# Fails unless no window of the program is visible.
hidden() {
  sleep 0.5
  ! xdotool search --onlyvisible --name '^Keymarsh 2000$' >/dev/null 2>&1 || fail "$1: the main window is still visible"
  kill -0 "$pid" 2>/dev/null || fail "$1: Keymarsh ended"
}
# Looks the account up and copies its password: the document is the one opened.
same_document() {
  echo -n "before" | xclip -selection clipboard
  xdotool windowfocus --sync "$1"
  xdotool type --delay 30 'account 007'
  sleep 0.3
  xdotool key ctrl+c
  await_clipboard $'pass007\u00e9' || fail "$2: the password copied is '$(clipboard)'"
}
# Types $2 into the dialog captioned $1 and presses Return.
answer() {
  local dialog
  dialog=$(window "$1") || fail "no '$1' dialog"
  sleep 0.3
  xdotool windowfocus --sync "$dialog"
  xdotool key ctrl+a
  xdotool type --delay 20 "$2"
  xdotool key Return
}
# A plain box captioned $1 is shown; Return closes it.
box() {
  local b
  b=$(window "$1") || fail "no '$1' box"
  sleep 0.3
  shot "box_${2}"
  xdotool windowfocus --sync "$b"
  xdotool key Return
  gone "$1" || fail "the '$1' box stays"
}

case "$desktop" in
  tray)
    trayer --edge bottom --align right --widthtype pixel --width 100 --height 24 >/dev/null 2>&1 &
    tray_pid=$!
    panel=$(timeout 20 xdotool search --sync --name '^panel$' | head -n1) || fail "trayer did not start"
    ;;
  sni)
    items=$work/items
    "$sni_host" watch "$items" &
    host_pid=$!
    for _ in $(seq 50); do
      grep -qx ready "$items" 2>/dev/null && break
      sleep 0.1
    done
    grep -qx ready "$items" || fail "sni_host did not start"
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
  warning=$(window Warning) || fail "Ctrl+T without a notification area: no refusal"
  sleep 0.3
  shot refused
  xdotool search --name '^Safe Tray$' >/dev/null 2>&1 && fail "the tray dialog opened all the same"
  xdotool windowfocus --sync "$warning"
  xdotool key Return
  gone Warning || fail "the refusal stays"
  xdotool search --onlyvisible --name '^Keymarsh 2000$' >/dev/null || fail "the window did not stay"
  same_document "$main" "after the refusal"
  quit_by_file_menu "$main"
  echo "e2e: without a notification area the safe tray is refused and the window stays"
  exit 0
fi

# Prints "X Y" of the middle of the program's icon in trayer's panel.
icon_middle() {
  local line
  for _ in $(seq 50); do
    line=$(xwininfo -id "$panel" -tree | grep -m1 '("Keymarsh"' || true)
    [[ -n "$line" ]] && break
    sleep 0.1
  done
  [[ -n "$line" ]] || fail "no icon in the notification area"
  # "0x... "Keymarsh": ("Keymarsh" "Keymarsh")  22x22+0+0  +1257+1001"
  [[ "$line" =~ ([0-9]+)x([0-9]+)\+-?[0-9]+\+-?[0-9]+\ +\+(-?[0-9]+)\+(-?[0-9]+) ]] || fail "icon geometry unread: $line"
  local w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
  ((w > 1 && h > 1)) || fail "the icon has no size: $line"
  echo "$((x + w / 2)) $((y + h / 2))"
}
# Sets item to the icon's service on the StatusNotifierItem desktop once it
# has registered (again: the icon registers at each hiding).
registrations=0
await_item() {
  local count
  for _ in $(seq 50); do
    count=$(grep -cvx ready "$items" || true)
    ((count > registrations)) && break
    sleep 0.1
  done
  ((count > registrations)) || fail "the icon did not register with the desktop"
  registrations=$count
  item=$(grep -vx ready "$items" | tail -n1)
}
# A left click on the icon, then the menu item by its key $1 (u, o, c).
pick() {
  if [[ "$desktop" == tray ]]; then
    read -r ix iy < <(icon_middle)
    xdotool mousemove "$ix" "$iy"
    sleep 0.2
    xdotool click 1
  else
    "$sni_host" activate "$item" || fail "no left click on the icon"
  fi
  sleep 0.5
  xdotool search --onlyvisible --name '^(Keymarsh 2000|Unhide\.\.\.|Open File\.\.\.|Confirm)$' >/dev/null 2>&1 \
    && fail "a left click on the icon showed a window"
  if [[ "$desktop" == tray ]]; then
    xdotool click 3
    sleep 0.5
    shot "menu_$1"
    xdotool key "$1"
  else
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
window 'Safe Tray' >/dev/null || fail "Ctrl+T opened no tray dialog"
sleep 0.3
shot set_mode
answer 'Safe Tray' 'abc'
box 'Invalid Password' too_short
answer 'Safe Tray' 'Tray Pw'
gone 'Safe Tray' || fail "the tray dialog stays"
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
hidden "after a wrong password"
shot unhide_mode
answer 'Unhide...' 'Tray Pw'
gone 'Unhide...' || fail "the unhide dialog stays"
main=$(window 'Keymarsh 2000') || fail "the window did not come back"
xdotool search --onlyvisible --name '^Keymarsh 2000$' >/dev/null || fail "the window came back invisible"
sleep 0.3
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
# window of its own, still asking for the tray password.
if [[ "$desktop" == tray ]]; then
  xdotool windowfocus --sync "$main"
  xdotool key ctrl+t
  answer 'Safe Tray' 'gone tray'
  gone 'Safe Tray' || fail "the tray dialog stays"
  hidden "before the tray went away"
  kill "$tray_pid"
  wait "$tray_pid" 2>/dev/null || true
  window 'Unhide...' >/dev/null || fail "the tray went away and no Unhide dialog came"
  sleep 0.3
  shot tray_gone
  answer 'Unhide...' 'Gone tray'
  box 'Invalid password' tray_gone_wrong
  hidden "after a wrong password with the tray gone"
  answer 'Unhide...' 'gone tray'
  gone 'Unhide...' || fail "the unhide dialog stays with the tray gone"
  main=$(window 'Keymarsh 2000') || fail "the window did not come back with the tray gone"
  same_document "$main" "back with the tray gone"
  trayer --edge bottom --align right --widthtype pixel --width 100 --height 24 >/dev/null 2>&1 &
  tray_pid=$!
  panel=$(timeout 20 xdotool search --sync --name '^panel$' | head -n1) || fail "trayer did not start again"
fi

# In again with a new password; "&Open file" cancelled stays hidden.
xdotool windowfocus --sync "$main"
xdotool key ctrl+t
answer 'Safe Tray' 'second'
gone 'Safe Tray' || fail "the tray dialog stays"
hidden "the second time"
if [[ "$desktop" == sni ]]; then
  await_item
fi
pick o
dialog=$(window 'Open File...') || fail "no Open File dialog"
sleep 0.3
shot open_file_mode
xdotool windowfocus --sync "$dialog"
xdotool key Escape
gone 'Open File...' || fail "the Open File dialog stays"
hidden "after Open file was cancelled"
xdotool search --name '^Open$' >/dev/null 2>&1 && fail "Open ran after a cancel"

# "&Close" ends the program without the tray password.
pick c
question=$(window Confirm) || fail "no question on Close"
sleep 0.3
shot disable
xdotool windowfocus --sync "$question"
xdotool key y
await_end "Keymarsh did not end on Close"
grep -q '^Auto%20Hide=' "$conf" || fail "the close wrote no settings"
echo "e2e ($desktop): hidden in the notification area, back with the same document, ended from the tray"
