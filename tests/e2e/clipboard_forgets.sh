#!/usr/bin/env bash
# The clipboard forgets the password this program put there: at the end of
# the hiding countdown, when the program hides in the safe tray (trayer) and
# at File > Close, the clipboard is blanked; a copy another program made after
# ours is left alone. The clipboard is read from outside with xclip.
# KM_E2E_SHOTS=folder keeps screenshots.
set -euo pipefail
keymarsh=$1
fixture=$2
# xclip's reading of non-ASCII text follows the locale.
export LC_ALL=C.UTF-8

if [[ -n "${KM_E2E_INNER:-}" && -z "${KM_E2E_BUS:-}" ]]; then
  export KM_E2E_BUS=1
  exec dbus-run-session -- "$0" "$@"
fi

SHOT_PREFIX=forgets_
source "$(dirname "$0")/common.sh"

tray_pid=
bus_pid=
a11y_pid=
trap 'cleanup; kill $tray_pid $a11y_pid $bus_pid 2>/dev/null || true' EXIT
trayer --edge bottom --align right --widthtype pixel --width 100 --height 24 >/dev/null 2>&1 &
tray_pid=$!
panel=$(wait_for_window panel) || fail "trayer did not start"

# The countdown's end masks the fields shown; only the accessibility bus
# tells that from outside.
start_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
masked() { "$(dirname "$0")/a11y_find.py" "$pid" "check box" 'Hide \(mask\) account' --checked; }

# A hiding time of 3: the fields mask two ticks after each lookup, so our
# copy lives at least one tick, long enough to be seen from outside.
printf '[Options]\nAuto%%20Hide=3\n' > "$conf"
doc=$work/docs/forgets.kmd
start_on_document "$doc" "open sesame" 12
main=$(unlock 'open sesame')
password=$'pass007\u00e9'

copy_password() {
  xdotool windowfocus --sync "$main"
  xdotool key ctrl+c
  wait_for_clipboard "$password" || fail "$1: Ctrl+C gave '$(clipboard)', not the password"
}
# Waits until the clipboard is blank, failing with $1.
await_blank() { wait_for_clipboard ' ' || fail "$1: the clipboard holds '$(clipboard)', not a blank"; }

# The countdown's end blanks our copy.
xdotool windowfocus --sync "$main"
xdotool type --delay 30 'account 007'
copy_password countdown
await_blank "at the countdown's end"
shot countdown_end

# Another program's copy after ours survives the countdown's end.
xdotool windowfocus --sync "$main"
xdotool key BackSpace
xdotool type --delay 30 '7'
copy_password theirs
echo -n "theirs" | xclip -selection clipboard
wait_until 10 "the countdown's end to mask the fields" masked || fail "the fields did not mask at the countdown's end"
[[ "$(clipboard)" == theirs ]] || fail "another program's copy became '$(clipboard)' at the countdown's end"

# The countdown has ended: the fields shown by hand stay shown, and only the
# tray blanks the copy.
xdotool windowfocus --sync "$main"
xdotool key ctrl+h
copy_password tray
xdotool key ctrl+t
dialog=$(wait_for_window 'Safe Tray') || fail "Ctrl+T opened no tray dialog"
xdotool windowfocus --sync "$dialog"
xdotool type --delay 20 'Tray Pw'
xdotool key Return
wait_window_gone 'Safe Tray' || fail "the tray dialog stays"
await_blank "hidden in the safe tray"

# Back, and File > Close.
line=$(xwininfo -id "$panel" -tree | grep -m1 '("Keymarsh"') || fail "no icon in the notification area"
[[ "$line" =~ ([0-9]+)x([0-9]+)\+-?[0-9]+\+-?[0-9]+\ +\+(-?[0-9]+)\+(-?[0-9]+) ]] || fail "icon unread: $line"
xdotool mousemove $((BASH_REMATCH[3] + BASH_REMATCH[1] / 2)) $((BASH_REMATCH[4] + BASH_REMATCH[2] / 2))
main=$(unhide_by_tray_menu 'Tray Pw') || fail "no way back from the safe tray"
copy_password close
menu_item "$main" alt+f c
question=$(wait_for_window Confirm) || fail "no question on File > Close"
xdotool windowfocus --sync "$question"
xdotool key y
wait_window_gone Confirm || fail "the Close question stays"
await_blank "after File > Close"
shot closed

quit_by_file_menu "$main"
echo "e2e: our password left the clipboard at the countdown's end, in the tray and at Close; theirs stayed"
