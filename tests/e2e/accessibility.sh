#!/usr/bin/env bash
# Every window as a screen reader reads it: a session bus of the test's own
# with the AT-SPI bus on it, the programs with accessibility on, and each
# window walked through the real bus (a11y_walk.py): no reachable control
# without a name, with a name shared by several, or with an internal word for
# a name. The windows are opened and closed from the keyboard alone, each
# dialog closed with Escape (the editor, whose search box takes Escape, with
# Alt+C; the wizard by finishing it). View All's grid reports its rows, columns and
# headers, and a hidden password reads "hidden", never the password.
#   accessibility.sh KEYMARSH FIXTURE KEYMARSHHELP KMUPGRADE KMTOOL
set -euo pipefail
keymarsh=$1
fixture=$2
help=$3
upgrade=$4
kmtool=$5

SHOT_PREFIX=accessibility_
source "$(dirname "$0")/common.sh"

bus_pid=
a11y_pid=
other=
tray_pid=
e_acute=$'\xc3\xa9'
take_down() {
  set +e
  for p in $other $pid $tray_pid $a11y_pid $bus_pid; do
    kill "$p" 2>/dev/null
    wait "$p" 2>/dev/null
  done
  pid=
  set -e
}
trap 'take_down; cleanup' EXIT

start_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# A closed dialog may stay as a hidden window: only shown ones count.
closed() { wait_window_hidden "$1" 5; }
walker=$(dirname "$0")/a11y_walk.py
walked=0
# Walks the window captioned $1 (a pattern); the rest go to the walker.
walk() {
  local out
  out=$(/usr/bin/python3 "$walker" "$@" 2>&1) || {
    echo "$out" >&2
    fail "window '$1' as a screen reader reads it"
  }
  walked=$((walked + 1))
}
# Opens a window with keys $3... in window $main, walks the one captioned $1
# and closes it with key $2.
visit() {
  local title=$1 close=$2 id
  shift 2
  xdotool windowfocus --sync "$main"
  xdotool key --delay 150 "$@"
  id=$(wait_for_window "$title") || fail "keys $* opened no '$title'"
  wait_handled "$id" || fail "'$title' handles no input"
  shot "$(echo "$title" | tr -c 'A-Za-z0-9\n' _)"
  walk "$title"
  id=$(xdotool search --onlyvisible --name "^$title\$" | head -n1) || fail "'$title' is not shown"
  xdotool windowfocus --sync "$id"
  xdotool key "$close"
  closed "$title" || fail "$close leaves '$title' open"
}

# A notification area, so that the safe tray takes the program.
trayer --edge bottom --align right --widthtype pixel --width 100 --height 24 >/dev/null 2>&1 &
tray_pid=$!
timeout 20 xdotool search --sync --name '^panel$' >/dev/null || fail "trayer did not start"

doc=$work/docs/three.kmd
"$fixture" write "$doc" 'open sesame' 3 || fail "fixture not written"
"$keymarsh" "@$doc" >"$work/keymarsh.log" 2>&1 &
pid=$!
wait_for_window 'Password Check' >/dev/null || fail "no Password Check"
walk 'Password Check'
main=$(unlock 'open sesame')

# The main window with an account shown, then masked.
xdotool windowfocus --sync "$main"
xdotool type --delay 30 'Account 002'
xdotool key Return
wait_handled "$main" || fail "the main window handles no input"
walk 'Keymarsh 2000'
# The copy is said as a notification, which a screen reader speaks when it
# appears; the password is not in it.
"$(dirname "$0")/a11y_notifications.py" "$pid" >"$work/notifications" 2>&1 &
listener=$!
wait_until 10 "the notification listener" grep -qx listening "$work/notifications" \
  || fail "the listener did not start: $(cat "$work/notifications")"
xdotool key ctrl+c
wait_until 10 "the copy's notification" grep -qx 'Password copied to the clipboard' "$work/notifications" \
  || fail "no notification of the copy: $(cat "$work/notifications")"
kill "$listener"
wait "$listener" 2>/dev/null || true
grep -q pass002 "$work/notifications" && fail "a notification holds the password"
xdotool key ctrl+h
wait_handled "$main" || fail "the main window handles no input"
walk 'Keymarsh 2000'
xdotool key ctrl+h

visit 'Change Password' Escape ctrl+g
visit 'Account Editor' alt+c ctrl+e
visit 'Description' Escape ctrl+z
visit 'Page Setup' Escape alt+f e
visit 'About' Escape alt+h a
visit 'Safe Tray' Escape ctrl+t

# Options, each of its pages.
xdotool windowfocus --sync "$main"
xdotool key --delay 150 alt+o p
options=$(wait_for_window 'Options') || fail "no Options"
wait_handled "$options" || fail "Options handles no input"
for page in 1 2 3; do
  walk 'Options'
  shot "options_$page"
  xdotool windowfocus --sync "$options"
  xdotool key ctrl+Tab
  wait_handled "$options" || fail "Options handles no input"
done
xdotool key Escape
closed 'Options' || fail "Escape leaves Options open"

# View All: the grid, its passwords hidden from the context menu's Ctrl+H.
xdotool windowfocus --sync "$main"
xdotool key ctrl+v
grid=$(wait_for_window "$doc") || fail "Ctrl+V opened no View All"
wait_handled "$grid" || fail "View All handles no input"
xdotool windowfocus --sync "$grid"
xdotool key ctrl+h
wait_handled "$grid" || fail "View All handles no input"
shot view_all
walk "$doc" --grid "pass001$e_acute" "pass002$e_acute" "pass003$e_acute"
xdotool key Escape
closed "$doc" || fail "Escape leaves View All open"

# A sync program's conflict copy appears beside the open document, one account
# changed: after the question, the conflict dialog. With no version kept from
# the opening the merge compares the two alone, so the changed account is asked.
rm -rf "$XDG_STATE_HOME/keymarsh"
copy=$work/three.sync-conflict-20261224-091502-ABCD2EF.kmd
cp "$doc" "$copy"
printf 'open sesame\nchanged\n' | "$kmtool" edit "$copy" "Account 001" --password >/dev/null || fail "no conflict copy"
mv "$copy" "$work/docs/"
question=$(wait_for_window Confirm) || fail "no question about the conflict copy"
xdotool windowfocus --sync "$question"
xdotool key alt+y
dialog=$(wait_for_window 'Merge Conflict \(1 of 1\)') || fail "no conflict dialog"
wait_handled "$dialog" || fail "the conflict dialog handles no input"
shot merge_conflict
walk 'Merge Conflict \(1 of 1\)'
xdotool windowfocus --sync "$dialog"
xdotool key Escape
closed 'Merge Conflict \(1 of 1\)' || fail "Escape leaves the conflict dialog open"

kill "$pid"
wait "$pid" 2>/dev/null || true

# A new document in a program started without one: the wizard, then Set Password.
"$keymarsh" >"$work/keymarsh2.log" 2>&1 &
pid=$!
main=$(wait_for_window 'Keymarsh 2000') || fail "no main window"
wait_handled "$main" || fail "the main window handles no input"
xdotool windowfocus --sync "$main"
xdotool key ctrl+n
wizard=$(wait_for_window 'Create Database Entry Number 1') || fail "no wizard"
wait_handled "$wizard" || fail "the wizard handles no input"
walk 'Create Database Entry Number 1'
xdotool windowfocus --sync "$wizard"
xdotool type --delay 15 'Mail'
xdotool key alt+f
closed 'Create Database Entry Number 1' || fail "the wizard stays open"
visit 'Set Password' Escape ctrl+s
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=

"$help" >"$work/help.log" 2>&1 &
other=$!
wait_for_window 'Keymarsh 2000 Help - .*' >/dev/null || fail "no help window"
walk 'Keymarsh 2000 Help - .*'
kill "$other"
wait "$other" 2>/dev/null || true

"$upgrade" >"$work/upgrade.log" 2>&1 &
other=$!
wait_for_window 'Upgrade to Keymarsh 2000 V 4.4' >/dev/null || fail "no kmupgrade window"
walk 'Upgrade to Keymarsh 2000 V 4\.4'
echo "walked $walked windows"
