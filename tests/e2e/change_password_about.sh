#!/usr/bin/env bash
# Keymarsh on a document: Ctrl+G re-locks its file under a new password (no
# backup), then Help > About shows the box, as wide as its operating-system
# line needs. The file is checked from outside: it opens with the new
# password only. KM_E2E_SHOTS=folder keeps screenshots.
set -euo pipefail
keymarsh=$1
fixture=$2

SHOT_PREFIX=change_about_
source "$(dirname "$0")/common.sh"
printf '[Options]\nBackup%%20Files=1\nBackup%%20Folder=%s\n' "$work/backups" > "$conf"

doc=$work/docs/change.kmd
start_on_document "$doc" 'old secret' 5
main=$(unlock 'old secret')

# Prints the id of a mapped window titled $1 other than window $2.
_another() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -vxm1 "$2"; }
# Waits for a window titled $1 other than window $2 and prints its id.
another() { wait_until 10 "a second window '$1'" _another "$1" "$2" >/dev/null && _another "$1" "$2"; }

xdotool windowfocus --sync "$main"
xdotool key ctrl+g
change=$(wait_for_window 'Change Password') || fail "Ctrl+G opened no Change Password"
xdotool windowfocus --sync "$change"
xdotool type --delay 15 'old secret'
xdotool key Tab
xdotool type --delay 15 'new secret'
xdotool key Tab
xdotool type --delay 15 'new secret'
shot change_password
xdotool key Return
question=$(wait_for_window 'Confirm') || fail "no backup question"
shot backup_question
xdotool windowfocus --sync "$question"
xdotool key Escape # "No"
done_box=$(another 'Confirm' "$question") || fail "no confirmation of the change"
shot changed
xdotool windowfocus --sync "$done_box"
xdotool key Return
wait_window_gone 'Change Password' || fail "Change Password stays open"

"$fixture" check "$doc" 'new secret' 5 || fail "the file does not open with the new password"
if "$fixture" check "$doc" 'old secret' 5 2>/dev/null; then
  fail "the file still opens with the old password"
fi

menu_item "$main" alt+h a
about=$(wait_for_window 'About') || fail "Help > About opened no About box"
shot about
width=$(xwininfo -id "$about" | awk '/Width:/ {print $2}')
height=$(xwininfo -id "$about" | awk '/Height:/ {print $2}')
[[ "$height" == 183 ]] || fail "the About box is $height high"
# A line of more than 40 characters is wider than the 245 pixels the design
# leaves it (the font's glyphs are 6.6 to 7 pixels wide).
line=$(. /etc/os-release && echo "$PRETTY_NAME $(uname -r)")
if ((${#line} > 40)); then
  ((width > 471)) || fail "the About box kept its design width ($width) for a long line"
else
  ((width >= 471)) || fail "the About box is $width wide"
fi
xdotool windowfocus --sync "$about"
xdotool key Escape
wait_window_gone 'About' || fail "Escape left the About box open"

quit_by_file_menu "$main"
echo "e2e: password changed, the file checks out; About box $width x $height"
