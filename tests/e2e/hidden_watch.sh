#!/usr/bin/env bash
# Hidden in the safe tray of a real notification area (trayer), the keeper
# shows nothing when its folder changes: the document rewritten under another
# password and a conflict copy planted beside it bring up no window and no
# box, as xdotool and a screen reader (AT-SPI) find them. After the tray
# password the window comes back and the keeper asks: the Reload password
# first, then about the copy. The keeper's inotify watches are read from
# /proc, which takes CAP_SYS_PTRACE over it (it makes itself undumpable):
# root has it; an ordinary user runs the test in a user namespace of its own,
# where it is root over the program it starts. KM_E2E_SHOTS=folder keeps
# screenshots.
set -euo pipefail
keymarsh=$1
fixture=$2

if [[ $(id -u) != 0 ]]; then
  exec unshare --user --map-root-user "$0" "$@"
fi

SHOT_PREFIX=hidden_watch_
source "$(dirname "$0")/common.sh"

tray_pid=
bus_pid=
a11y_pid=
trap 'cleanup; kill $tray_pid $a11y_pid $bus_pid 2>/dev/null || true' EXIT

trayer --edge bottom --align right --widthtype pixel --width 100 --height 24 >/dev/null 2>&1 &
tray_pid=$!
panel=$(wait_for_window panel) || fail "trayer did not start"
# A bus of the test's own without a StatusNotifierItem watcher: the icon goes
# into trayer, and what the keeper shows reaches the accessibility bus.
start_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

doc=$work/docs/pw.kmd
copy=$work/docs/pw.sync-conflict-20270102-110000-ABCD2EF.kmd
start_on_document "$doc" "open sesame" 3
main=$(unlock 'open sesame')
find_a11y() { "$(dirname "$0")/a11y_find.py" "$pid" "$@"; }
reload_text='Another program changed pw\.kmd, and this document.s password\ndoes not open it any more\. Its password:'
merge_text='pw\.kmd was changed on another machine .* Merge its accounts into this document\?'

xdotool windowfocus --sync "$main"
xdotool key ctrl+t
dialog=$(wait_for_window 'Safe Tray') || fail "Ctrl+T opened no tray dialog"
xdotool windowfocus --sync "$dialog"
xdotool type --delay 20 'Tray Pw'
xdotool key Return
wait_window_gone 'Safe Tray' || fail "the tray dialog stays"
wait_window_hidden 'Keymarsh 2000' || fail "the main window is still visible"

# The watch takes the document's file anew each time its check runs: a
# higher watch number on the file's inode in the keeper's inotify instance
# means the check after the change has begun. A box it put up would be
# mapped before the keeper reads the next input.
watches() { # prints "wd inode" of each watch of the keeper
  local fd
  for fd in /proc/"$pid"/fd/*; do
    [[ $(readlink "$fd" 2>/dev/null) == anon_inode:inotify ]] || continue
    sed -n 's/^inotify wd:\([0-9]*\) ino:\([0-9a-f]*\) .*/\1 \2/p' "/proc/$pid/fdinfo/${fd##*/}"
  done
}
last_watch() { watches | awk 'BEGIN { m = 0 } $1 > m { m = $1 } END { print m }'; }
checked_after() { # watch number before the change
  local ino wd i
  ino=$(printf '%x' "$(stat -c %i "$doc")")
  while read -r wd i; do
    ((wd > $1)) && [[ $i == "$ino" ]] && return 0
  done < <(watches)
  return 1
}
# Fails when the keeper shows a window of its own, or a screen reader finds
# one of the boxes the watch can bring up ($1: when).
nothing_shown() {
  local id name
  for id in $(xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null); do
    name=$(xdotool getwindowname "$id" 2>/dev/null || true)
    [[ -z "$name" || "$name" == Keymarsh || "$name" == "${2:-}" ]] && continue
    fail "$1: the window '$name' showed while hidden"
  done
  find_a11y label "$reload_text" && fail "$1: a screen reader finds the Reload password box"
  find_a11y label "$merge_text" && fail "$1: a screen reader finds the merge question"
  find_a11y label '.* cannot be read: .*' && fail "$1: a screen reader finds an error box"
  return 0
}

before=$(last_watch)
((before > 0)) || fail "no watch of the keeper's found"
"$fixture" write "$doc" "planted password" 2 || fail "the document not rewritten"
wait_until 10 "the watch to check the rewritten document" checked_after "$before" ||
  fail "the watch did not check the rewritten document"
before=$(last_watch)
"$fixture" write "$copy" "open sesame" 5 || fail "no copy planted"
wait_until 10 "the watch to check the planted copy" checked_after "$before" ||
  fail "the watch did not check the planted copy"
nothing_shown "after the changes"
shot hidden_after_changes

# The icon's menu and "&Unhide...": what the keeper handles after the checks.
line=$(grep -m1 '("Keymarsh"' <<<"$(xwininfo -id "$panel" -tree)") || fail "no icon in the notification area"
[[ "$line" =~ ([0-9]+)x([0-9]+)\+-?[0-9]+\+-?[0-9]+\ +\+(-?[0-9]+)\+(-?[0-9]+) ]] || fail "icon geometry unread: $line"
xdotool mousemove "$((BASH_REMATCH[3] + BASH_REMATCH[1] / 2))" "$((BASH_REMATCH[4] + BASH_REMATCH[2] / 2))"
xdotool click 3
wait_for_menu >/dev/null || fail "no menu on the icon"
xdotool key u
unhide=$(wait_for_window 'Unhide...') || fail "no Unhide dialog"
nothing_shown "with the Unhide dialog up" 'Unhide...'
shot unhide

xdotool windowfocus --sync "$unhide"
xdotool type --delay 20 'Tray Pw'
xdotool key Return
wait_window_gone 'Unhide...' || fail "the Unhide dialog stays"
wait_for_window 'Keymarsh 2000' >/dev/null || fail "the window did not come back"

reload=$(wait_for_window Reload) || fail "no Reload password box after the tray password"
wait_until 10 "the Reload box on the accessibility bus" find_a11y label "$reload_text" ||
  fail "a screen reader does not find the Reload box"
shot reload
xdotool windowfocus --sync "$reload"
xdotool key Escape
wait_window_gone Reload || fail "the Reload box stays"

question=$(wait_for_window Confirm) || fail "no question about the copy after the tray password"
wait_until 10 "the question on the accessibility bus" find_a11y label "$merge_text" ||
  fail "a screen reader does not find the question"
shot question
xdotool windowfocus --sync "$question"
xdotool key alt+n
wait_window_gone Confirm || fail "the question stays"

main=$(wait_for_window 'Keymarsh 2000') || fail "no main window"
quit_by_file_menu "$main"
echo "e2e: hidden in the safe tray, the folder's changes showed nothing until the tray password"
