#!/usr/bin/env bash
# What the windows showed leaves the program's memory with the document.
# Starts Keymarsh under its own Xvfb (with trayer) on a document, shows its
# passwords in the result field, the View All grid and the zoom, and reads the
# program's memory from outside (/proc/PID/mem, memscan.py) for the UTF-16,
# single-byte and UTF-8 forms of the passwords:
#   after File > Close          none of the first document's passwords;
#   after Open of a second one  none of those only the first one holds;
#   hidden in the safe tray     the document stays open, so its own bytes
#                               stay; no UTF-16 copy of a shown password.
# Reading another process's memory needs CAP_SYS_PTRACE over it (the program
# makes itself undumpable): root has it; an ordinary user runs the test in a
# user namespace of its own, where it is root over the program it starts.
# KM_E2E_SHOTS=folder keeps screenshots; KM_E2E_SCAN=where lists the copies.
set -euo pipefail
keymarsh=$1
fixture=$2

if [[ $(id -u) != 0 ]]; then
  exec unshare --user --map-root-user "$0" "$@"
fi
if [[ -n "${KM_E2E_INNER:-}" && -z "${KM_E2E_BUS:-}" ]]; then
  export KM_E2E_BUS=1
  exec dbus-run-session -- "$0" "$@"
fi

SHOT_PREFIX=memory_
source "$(dirname "$0")/common.sh"
scan=$(dirname "$0")/memscan.py

tray_pid=
trap 'cleanup; kill $tray_pid 2>/dev/null || true' EXIT
trayer --edge bottom --align right --widthtype pixel --width 100 --height 24 >/dev/null 2>&1 &
tray_pid=$!
panel=$(wait_for_window panel) || fail "trayer did not start"

# The fixture's passwords: "pass" + three digits + e-acute.
passwords() { local i; for i in $(seq "$1" "$2"); do printf 'pass%03d\u00e9\n' "$i"; done; }

# Scans for the passwords $2..$3 and fails with $1 when any form of one is in
# memory; the figures go to the log either way.
no_copies() {
  local report
  mapfile -t secrets < <(passwords "$2" "$3")
  report=$(python3 "$scan" ${KM_E2E_SCAN:+--$KM_E2E_SCAN} "$pid" "${secrets[@]}") || fail "$1: memory unread"
  echo "$1:"; echo "$report"
  grep -v ' utf16 0 latin1 0 utf8 0$' <<<"$report" | grep -q '^pass' && fail "$1: a password stays in memory"
  return 0
}
# Counts the UTF-16 copies of password $2 and prints them.
utf16_copies() {
  python3 "$scan" "$pid" "$(passwords "$2" "$2")" | awk '{print $3}'
}

# Opens $1 through File > Open and its password.
open_document() {
  xdotool windowfocus --sync "$main"
  xdotool key ctrl+o
  local dialog
  dialog=$(wait_for_window Open) || fail "Ctrl+O opened no file dialog"
  xdotool windowfocus --sync "$dialog"
  xdotool type --delay 10 "$1"
  xdotool key Return
  wait_window_gone Open || fail "the file dialog stays"
  main=$(unlock 'open sesame')
}

# Shows account $1's fields, the View All grid and the zoom, and closes both.
show_all() {
  xdotool windowfocus --sync "$main"
  xdotool type --delay 30 "account $1"
  xdotool key ctrl+v
  local grid
  grid=$(wait_for_window "$2") || fail "Ctrl+V opened no View All"
  shot "view_all_$1"
  # Only the grid shows the last account's password. The grid asks the
  # document for its texts when it paints and keeps none, so the count is
  # for the log; the scan's sight is proven on the shown password below.
  if [[ -n "${3:-}" ]]; then
    local in_grid
    in_grid=$(utf16_copies grid "$3")
    echo "View All open: password $3 has $in_grid UTF-16 copies"
  fi
  xdotool windowfocus --sync "$grid"
  xdotool key Escape
  wait_window_gone "$2" || fail "View All stays"
  xdotool windowfocus --sync "$main"
  xdotool key ctrl+z
  local zoom
  zoom=$(wait_for_window Description) || fail "Ctrl+Z opened no zoom"
  shot "zoom_$1"
  xdotool windowfocus --sync "$zoom"
  xdotool key Escape
  wait_window_gone Description || fail "the zoom stays"
  xdotool windowfocus --sync "$main"
  shot "shown_$1"
}

# A long hiding time: the fields stay in clear while the test looks.
printf '[Options]\nAuto%%20Hide=60\n' > "$conf"
first=$work/docs/first.kmd
second=$work/docs/second.kmd
"$fixture" write "$second" "open sesame" 3 || fail "second fixture not written"
start_on_document "$first" "open sesame" 12
main=$(unlock 'open sesame')

show_all 007 "$first" 12
shown=$(utf16_copies shown 7)
echo "shown: pass007 has $shown UTF-16 copies"
((shown > 0)) || fail "the scan does not see the password on display"

# File > Close.
menu_item "$main" alt+f c
question=$(wait_for_window Confirm) || fail "no question on File > Close"
xdotool windowfocus --sync "$question"
xdotool key y
wait_window_gone Confirm || fail "the Close question stays"
wait_handled "$main" || fail "File > Close did not end"
shot closed
no_copies "after File > Close" 1 12
echo "the zoomed description after File > Close:"
python3 "$scan" "$pid" 'note 007'

# Open of a second document replaces the first.
open_document "$first"
show_all 007 "$first"
open_document "$second"
wait_handled "$main" || fail "the second document did not open"
no_copies "after Open of a second document" 4 12

# Hidden in the safe tray: the shown texts are gone while the document stays.
show_all 002 "$second"
xdotool key ctrl+t
dialog=$(wait_for_window 'Safe Tray') || fail "Ctrl+T opened no tray dialog"
xdotool windowfocus --sync "$dialog"
xdotool type --delay 20 'Tray Pw'
xdotool key Return
wait_window_gone 'Safe Tray' || fail "the tray dialog stays"
# The icon's line in the notification area: "0x... "Keymarsh": (...)  WxH+x+y  +X+Y".
_icon_line() { grep -m1 '("Keymarsh"' <<<"$(xwininfo -id "$panel" -tree)"; }
wait_until 10 "the icon in the notification area" _icon_line >/dev/null || fail "no icon in the notification area"
line=$(_icon_line)
[[ "$line" =~ ([0-9]+)x([0-9]+)\+-?[0-9]+\+-?[0-9]+\ +\+(-?[0-9]+)\+(-?[0-9]+) ]] || fail "icon unread: $line"
xdotool mousemove $((BASH_REMATCH[3] + BASH_REMATCH[1] / 2)) $((BASH_REMATCH[4] + BASH_REMATCH[2] / 2))
# A left click on the icon does nothing; once the program has had it, the hiding is done.
wait_handled "$(awk '{print $1}' <<<"$line")" xdotool click 1 || fail "the icon took no click"
hidden=$(utf16_copies hidden 2)
echo "hidden in the safe tray:"
python3 "$scan" "$pid" $(passwords 1 3)
((hidden == 0)) || fail "hidden in the safe tray, $hidden UTF-16 copies of the shown password stay"

# Back: the fields show the same account again.
main=$(unhide_by_tray_menu 'Tray Pw') || fail "no way back from the safe tray"
shot back
xdotool windowfocus --sync "$main"
xdotool key ctrl+c
wait_for_clipboard $'pass002\u00e9' || fail "back from the tray, the fields show '$(clipboard)', not account 002"

kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
echo "e2e: no password shown stays in memory after Close or Open; none in UTF-16 while in the safe tray"
