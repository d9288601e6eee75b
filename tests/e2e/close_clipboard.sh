#!/usr/bin/env bash
# Closing leaves one blank on the clipboard, with the fields masked and shown.
# Starts Keymarsh under its own Xvfb on a document, changes an account in the
# editor so that closing asks to save, looks the account up and copies its
# password, lets the fields mask themselves, then File > Exit and Cancel; shows
# the fields, copies and cancels again; last copies once more and answers No.
# The clipboard is read from outside each time. KM_E2E_SHOTS=folder keeps
# screenshots.
set -euo pipefail
keymarsh=$1
fixture=$2

SHOT_PREFIX=close_
source "$(dirname "$0")/common.sh"

# A hiding time of 2 masks the fields one tick after each lookup.
printf '[Options]\nAuto%%20Hide=2\n' > "$conf"

doc=$work/docs/close.kmd
start_on_document "$doc" "open sesame" 12

main=$(unlock 'open sesame')
password=$'pass007\u00e9'

# A change in the editor, so that closing asks to save.
xdotool windowfocus --sync "$main"
xdotool type --delay 30 'account 007'
xdotool key ctrl+e
editor=$(wait_for_window 'Account Editor') || fail "Ctrl+E opened no editor"
xdotool windowfocus --sync "$editor"
xdotool key Tab End
xdotool type --delay 30 'x'
shot editor
xdotool key alt+c
wait_window_gone 'Account Editor' || fail "the editor stays open"

# Asks to save, is cancelled, and leaves the blank behind; prints nothing.
cancelled_close() {
  menu_item "$main" alt+f x
  local question
  question=$(wait_for_window 'Confirm') || fail "$1: no question on closing"
  shot "question_$1"
  xdotool windowfocus --sync "$question"
  xdotool key Escape
  wait_window_gone 'Confirm' || fail "$1: the question stays"
  kill -0 "$pid" 2>/dev/null || fail "$1: Keymarsh ended on Cancel"
  wait_for_clipboard ' ' || fail "$1: after the close the clipboard holds '$(clipboard)', not one blank"
  if xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -qx 'x-kde-passwordManagerHint'; then
    fail "$1: the blank carries the password hint"
  fi
}

copy_password() {
  xdotool windowfocus --sync "$main"
  xdotool key ctrl+c
  wait_for_clipboard "$password" || fail "$1: Ctrl+C gave '$(clipboard)', not the password"
}

# Masked: the lookup's countdown masks the fields a second later and at its
# end blanks our copy (which may live only a moment); a copy made while
# masked is the password in full.
xdotool windowfocus --sync "$main"
xdotool type --delay 30 'account 007'
xdotool key ctrl+c
wait_for_clipboard ' ' || fail "the countdown did not end: the clipboard holds '$(clipboard)'"
shot masked
copy_password masked
cancelled_close masked

# Shown: Ctrl+H shows them again, and the ended countdown leaves them shown.
xdotool windowfocus --sync "$main"
xdotool key ctrl+h
shot shown
copy_password shown
cancelled_close shown

# The close that goes through: the password is not left behind.
copy_password last
menu_item "$main" alt+f x
question=$(wait_for_window 'Confirm') || fail "no question on the last close"
xdotool windowfocus --sync "$question"
xdotool key n
await_end "Keymarsh did not end on No"
[[ "$(clipboard)" != "$password" ]] || fail "the password is on the clipboard after the program ended"
"$fixture" check "$doc" "open sesame" 12 || fail "No saved the change"
echo "e2e: closing left one blank on the clipboard, fields masked and shown"
