#!/usr/bin/env bash
# The machine whose edit lost, with two real Syncthing instances: the keeper
# on A saves the document itself, B changes it later, and after the resume
# Syncthing puts B's version in place on A and A's save beside it. A's keeper
# reloads B's version and names each by what it is: the copy is "your last
# save on this machine", the document "the version from the other machine";
# "Keep your last save" keeps A's own change. KM_E2E_SHOTS=folder keeps
# screenshots; KM_E2E_DEBUG=folder keeps a copy of the work folder.
set -euo pipefail
keymarsh=$1
fixture=$2
kmtool=$3

SHOT_PREFIX=sync_names_
source "$(dirname "$0")/common.sh"

source "$(dirname "$0")/syncthing_pair.sh"
share_document

printf '[Options]\nBackup%%20Files=0\nBackup%%20Folder=%s\n' "$work/backups" > "$conf"

# The keeper on A: another machine, with a runtime folder of its own. What it
# shows reaches the accessibility bus, where the test reads it.
start_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
mkdir -m 700 "$work/a/runtime"
XDG_RUNTIME_DIR=$work/a/runtime "$keymarsh" "@$doc_a" > "$work/keymarsh_a.log" 2>&1 &
pid=$!
check=$(window_of "$pid" 'Password Check') || fail "no Password Check on A"
xdotool windowfocus --sync "$check"
xdotool type --delay 20 'open sesame'
xdotool key Return
wait_window_gone 'Password Check' || fail "Password Check still open on A"
main_a=$(window_of "$pid" 'Keymarsh 2000') || fail "no main window on A"

# The folder paused, the user changes an account in A's keeper and saves.
pause true
xdotool windowfocus --sync "$main_a"
xdotool type --delay 30 'account 001'
xdotool key ctrl+e
editor=$(window_of "$pid" 'Account Editor') || fail "Ctrl+E opened no editor"
xdotool windowfocus --sync "$editor"
xdotool key Tab End
xdotool type --delay 30 -- '-a'
xdotool key alt+c
wait_window_gone 'Account Editor' || fail "the editor stays open"
before=$(sha256sum < "$doc_a")
wait_handled "$main_a" xdotool windowfocus --sync "$main_a" key ctrl+s
saved() { [[ $(sha256sum < "$doc_a") != "$before" ]]; }
wait_until 10 "A's keeper to save" saved || fail "A's keeper did not save"
[[ $(printf 'open sesame\n' | "$kmtool" show "$doc_a" "Account 001" --field user) == user001-a ]] ||
  fail "the editor changed another field: $(printf 'open sesame\n' | "$kmtool" show "$doc_a" "Account 001")"
# A's save the older one, so that it is A's that becomes the conflict copy.
touch -d "@$(($(date +%s) - 10))" "$doc_a"
printf 'open sesame\n' | "$kmtool" edit "$doc_b" "Account 001" --user user001-b >/dev/null || fail "edit on B"
printf 'open sesame\npass-b\n' | "$kmtool" add "$doc_b" "Only B" >/dev/null || fail "add on B"
pause false

wait_until 30 "a conflict copy on A" copy_on a || fail "no conflict copy on A: $(ls -a "$work/a/docs")"
copy=$(basename "$(compgen -G "$work/a/docs/pw.sync-conflict-*.kmd")")

# A's keeper reloads B's version and asks, naming each by what it is.
ask=$(window_of "$pid" Confirm) || fail "A did not ask about the copy"
shot asks
question="pw.kmd was changed on another machine at the same time: the sync program put the version from the other \
machine in its place and kept your last save on this machine as ${copy//./\\.}\\. Merge your last save on this machine \
into the version from the other machine\\?"
"$(dirname "$0")/a11y_find.py" "$pid" label "$question" || fail "A asked another question"
printf 'open sesame\n' | "$kmtool" show "$doc_a" "Only B" >/dev/null || fail "B's version is not in place on A"
xdotool windowfocus --sync "$ask"
xdotool key alt+y
dialog=$(window_of "$pid" 'Merge Conflict \(1 of 1\)') || fail "no conflict dialog"
shot conflict
for head in "The version from the other machine" "Your last save on this machine"; do
  "$(dirname "$0")/a11y_find.py" "$pid" label "$head" || fail "the conflict dialog has no column \"$head\""
done
"$(dirname "$0")/a11y_find.py" "$pid" "push button" "Keep your last save" || fail "no \"Keep your last save\""
xdotool windowfocus --sync "$dialog"
xdotool key alt+l
wait_window_gone 'Merge Conflict .*' || fail "the conflict dialog stayed"

# Saved, the document holds A's own change and B's added account.
wait_handled "$main_a" xdotool windowfocus --sync "$main_a" key ctrl+s
move=$(window_of "$pid" Confirm) || fail "A did not offer to move the copy"
xdotool windowfocus --sync "$move"
xdotool key alt+n
wait_window_gone Confirm || fail "the offer to move the copy stayed"
merged='Account 001
Account 002
Account 003
Only B'
[[ $(printf 'open sesame\n' | "$kmtool" list "$doc_a") == "$merged" ]] || fail "A's merge: $(printf 'open sesame\n' | "$kmtool" list "$doc_a")"
[[ $(printf 'open sesame\n' | "$kmtool" show "$doc_a" "Account 001" --field user) == user001-a ]] || fail "A's own edit lost"

xdotool windowfocus --sync "$main_a"
quit_by_file_menu "$main_a"
echo "e2e: on the machine whose edit lost, its save named as its own and kept"
