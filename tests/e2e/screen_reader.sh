#!/usr/bin/env bash
# A real screen reader never hears a password. Orca runs with its debug log
# (what it would say, "SPEECH OUTPUT", and every event it got) and no speech,
# beside an AT-SPI listener that writes down every event of the bus
# (bus_listener.py), on a session bus and accessibility bus of the test's
# own, with a home of its own. Known passwords are typed into the Password
# Check, Change Password (all three boxes), the safe tray's box, its Unhide
# box and Set Password (both boxes); the looked-up account's password is
# masked by the countdown, and the window back from the tray fills the masked
# fields again. Neither log may hold a character of a typed password nor,
# from the tray on, three of the masked one in a row (secrets_heard.py).
# The masked password field is spoken as "hidden".
#   screen_reader.sh KEYMARSH FIXTURE KMTOOL
set -euo pipefail
keymarsh=$1
fixture=$2
kmtool=$3

SHOT_PREFIX=screen_reader_
source "$(dirname "$0")/common.sh"
here=$(dirname "$0")

bus_pid=
a11y_pid=
listener_pid=
orca_pid=
tray_pid=
take_down() {
  set +e
  # unshare leaves a TERM to its child, which as the first process of its
  # namespace takes none: KILL ends it, and with it the namespace.
  [[ -n "$orca_pid" ]] && kill -KILL "$orca_pid" 2>/dev/null
  for p in $pid $orca_pid $listener_pid $tray_pid $a11y_pid $bus_pid; do
    kill "$p" 2>/dev/null
    wait "$p" 2>/dev/null
  done
  pid=
  orca_pid=
  # KM_E2E_SHOTS=folder keeps the logs beside the screenshots.
  [[ -n "${KM_E2E_SHOTS:-}" ]] && cp "$work/orca.log" "$work/listener.log" "$KM_E2E_SHOTS/" 2>/dev/null
  set -e
}
trap 'take_down; cleanup' EXIT

# Orca keeps its settings under the home and the XDG folders: the test's own.
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"

# Letters none of the other typed texts ("Account 002", "Mail") holds, in
# runs no log says by itself.
doc_pw=QzJvXkWb
new_pw=HqZwYjKf
tray_pw=VbXqPzGj
set_pw=JwKzQhYx
shown_pw=YqVzWkJx

start_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
heard=$work/listener.log
said=$work/orca.log
/usr/bin/python3 "$here/bus_listener.py" "$heard" 2>"$work/listener.err" &
listener_pid=$!
wait_until 10 "the listener" grep -q '^ready$' "$heard" || fail "the listener did not start: $(cat "$work/listener.err")"
# Orca refuses to start beside another Orca of the same user (the user's
# own screen reader, another test), and its --replace would end that one: in
# a process namespace of its own it sees no other. Its log goes to a terminal
# (script), where Python writes each line at once rather than in blocks.
unshare --map-current-user --pid --kill-child --mount-proc \
  script -qfec "orca -d speech --debug-file=/dev/stdout" "$said" </dev/null >"$work/orca.out" 2>&1 &
orca_pid=$!
wait_until 20 "Orca" grep -q 'ORCA: Startup complete' "$said" || fail "Orca did not start: $(cat "$work/orca.out")"

# Waits until Orca has said something matching $1 (a pattern of grep -E)
# after byte $2 of its log.
_says() { tail -c +"$(($2 + 1))" "$said" | grep -qE "SPEECH OUTPUT: .*$1"; }
says() { wait_until 20 "Orca to say '$1'" _says "$1" "${2:-0}"; }
# Xvfb has no window manager: when a dialog closes, Orca may miss that its
# owner became active again and follow nothing. Waits until Orca has said $2
# (a pattern) since byte $3 of its log; when it has not, gives the focus to
# the root window and back to window $1, and waits again.
present() {
  local from=$3 try
  for try in 1 2 3; do
    wait_until 5 "Orca to say '$2'" _says "$2" "$from" 2>/dev/null && return 0
    from=$(stat -c %s "$said")
    xdotool windowfocus --sync "$root"
    xdotool windowfocus --sync "$1"
  done
  fail "Orca did not follow the focus to '$2'"
}
# Tab to the next box, and wait until Orca follows it (box $1): Orca decides
# by the box it follows whether to echo a key, as a user waits to hear where
# the focus went. Orca does not always speak a box it already follows.
_follows() { tail -c +"$(($2 + 1))" "$said" | grep -qF "locusOfFocus: [password text | $1]"; }
tab_to() {
  local from
  from=$(mark)
  xdotool key Tab
  wait_until 20 "Orca to follow '$1'" _follows "$1" "$from" || fail "Orca did not follow Tab to '$1'"
}
root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
mark() { stat -c %s "$said"; }
# Types $1 into the focused box of window $2 ($3 names it), one key at a
# time, and waits until Orca has said a character (it skips some when keys
# come fast; the logs are read only once it has followed everything).
_spoken_characters() { tail -c +"$(($1 + 1))" "$said" | grep -cE "SPEECH OUTPUT: '.' \{" || true; }
_said_each() { (($(_spoken_characters "$1") >= $2)); }
type_secret() {
  local from
  from=$(stat -c %s "$said")
  xdotool windowfocus --sync "$2"
  xdotool type --delay 150 "$1"
  wait_until 20 "Orca to say a character" _said_each "$from" 1 ||
    fail "Orca did not follow the typing into '$3'"
}

trayer --edge bottom --align right --widthtype pixel --width 100 --height 24 >/dev/null 2>&1 &
tray_pid=$!
panel=$(wait_for_window panel) || fail "trayer did not start"

# A hiding time of 2: the fields mask themselves a tick after the lookup.
printf '[Options]\nAuto%%20Hide=2\n' >"$conf"
doc=$work/docs/heard.kmd
"$fixture" write "$doc" "$doc_pw" 3 || fail "fixture not written"
printf '%s\n%s\n' "$doc_pw" "$shown_pw" | "$kmtool" edit "$doc" "Account 002" --password >/dev/null ||
  fail "the account's password not set"
m=$(mark)
"$keymarsh" "@$doc" >"$work/keymarsh.log" 2>&1 &
pid=$!

check=$(wait_for_window 'Password Check') || fail "no Password Check"
present "$check" 'Password Check dialog' "$m"
type_secret "$doc_pw" "$check" 'Password Check'
m=$(mark)
xdotool key Return
main=$(wait_for_window 'Keymarsh 2000') || fail "no main window"
present "$main" 'Keymarsh 2000 frame' "$m"

# The lookup, masked by the countdown: only the accessibility bus tells.
wait_handled "$main" || fail "the main window handles no input"
xdotool windowfocus --sync "$main"
xdotool type --delay 60 'Account 002'
masked() { "$here/a11y_find.py" "$pid" "check box" 'Hide \(mask\) account' --checked; }
wait_until 10 "the countdown to mask the fields" masked || fail "the fields did not mask"

m=$(mark)
xdotool key ctrl+g
dialog=$(wait_for_window 'Change Password') || fail "Ctrl+G opened no Change Password"
present "$dialog" 'Change Password dialog' "$m"
type_secret "$doc_pw" "$dialog" 'Change Password, old'
tab_to Password
type_secret "$new_pw" "$dialog" 'Change Password, new'
tab_to Verify
type_secret "$new_pw" "$dialog" 'Change Password, verify'
xdotool key Return
question=$(wait_for_window Confirm) || fail "no backup question"
xdotool windowfocus --sync "$question"
xdotool key Escape # "No"
_another() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -vxm1 "$2"; }
wait_until 10 "the confirmation of the change" _another Confirm "$question" >/dev/null || fail "no confirmation of the change"
xdotool windowfocus --sync "$(_another Confirm "$question")"
m=$(mark)
xdotool key Return
wait_window_gone 'Change Password' || fail "Change Password stays"
present "$main" 'Keymarsh 2000 frame' "$m"

# From the safe tray on, the masked password is never heard either.
m=$(mark)
xdotool key ctrl+t
dialog=$(wait_for_window 'Safe Tray') || fail "Ctrl+T opened no tray dialog"
present "$dialog" 'Safe Tray dialog' "$m"
said_from=$(stat -c %s "$said")
heard_from=$(stat -c %s "$heard")
type_secret "$tray_pw" "$dialog" 'safe tray'
xdotool key Return
wait_window_gone 'Safe Tray' || fail "the tray dialog stays"

line=$(xwininfo -id "$panel" -tree | grep -m1 '("Keymarsh"') || fail "no icon in the notification area"
[[ "$line" =~ ([0-9]+)x([0-9]+)\+-?[0-9]+\+-?[0-9]+\ +\+(-?[0-9]+)\+(-?[0-9]+) ]] || fail "icon unread: $line"
xdotool mousemove $((BASH_REMATCH[3] + BASH_REMATCH[1] / 2)) $((BASH_REMATCH[4] + BASH_REMATCH[2] / 2))
xdotool click 3
wait_for_menu >/dev/null || fail "no menu on the icon"
m=$(mark)
xdotool key u
dialog=$(wait_for_window 'Unhide...') || fail "no Unhide dialog"
present "$dialog" 'Unhide\.\.\. dialog' "$m"
type_secret "$tray_pw" "$dialog" 'Unhide'
m=$(mark)
xdotool key Return
main=$(wait_for_window 'Keymarsh 2000') || fail "the window did not come back"
wait_until 10 "the fields to stay masked" masked || fail "the fields came back unmasked"

# To the masked password field, from the keyboard.
present "$main" 'Keymarsh 2000 frame' "$m"
from=$(mark)
xdotool key Tab Tab
says "'Password read only text\.'" "$from" || fail "Orca did not reach the password field"
says "'hidden\.'" "$from" || fail "Orca did not say that the password is hidden"
shot masked_field

# Set Password for a new document.
xdotool key ctrl+n
wizard=$(wait_for_window 'Create Database Entry Number 1') || fail "no wizard"
wait_handled "$wizard" || fail "the wizard handles no input"
xdotool windowfocus --sync "$wizard"
xdotool type --delay 60 'Mail'
xdotool key alt+f
wait_window_hidden 'Create Database Entry Number 1' || fail "the wizard stays"
xdotool windowfocus --sync "$main"
m=$(mark)
xdotool key ctrl+s
dialog=$(wait_for_window 'Set Password') || fail "Ctrl+S opened no Set Password"
present "$dialog" 'Set Password dialog' "$m"
type_secret "$set_pw" "$dialog" 'Set Password, first'
tab_to Verify
type_secret "$set_pw" "$dialog" 'Set Password, second'
from=$(stat -c %s "$said")
xdotool key Escape
wait_window_hidden 'Set Password' || fail "Escape leaves Set Password open"
# Orca has taken in everything before once it has handled what came after.
_handled() { tail -c +"$(($1 + 1))" "$said" | grep -q 'TOTAL PROCESSING TIME'; }
wait_until 20 "Orca to handle the close" _handled "$from" || fail "Orca handled nothing after Set Password"

take_down
for log in "$said" "$heard"; do
  "$here/secrets_heard.py" "$log" 0 "$doc_pw" "$new_pw" "$tray_pw" "$set_pw" >&2 ||
    fail "$(basename "$log") holds a typed password"
done
"$here/secrets_heard.py" "$said" "$said_from" "$shown_pw" >&2 || fail "Orca heard the masked password"
"$here/secrets_heard.py" "$heard" "$heard_from" "$shown_pw" >&2 || fail "the bus carried the masked password"
echo "e2e: Orca and the bus heard no password"
