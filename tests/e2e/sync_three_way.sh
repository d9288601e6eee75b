#!/usr/bin/env bash
# The keeper's three-way merge between two real Syncthing instances (set up by
# syncthing_pair.sh): a keeper on each "machine", each with the state folder
# of its own and so the version it last read from outside as its own merge
# base, edits one document in its window while the folder is paused.
# Round one, different fields: A changes a password and deletes an account, B
# changes that account's URL and adds one; A's edit is the older, so on A the
# keeper reloads B's version and merges A's own from the copy: no question,
# both changes kept, the deleted account gone, the added one there. Round two,
# one field both ways: B's edit is the older, B's keeper reloads A's version
# and asks, with what the field was after round one. KM_E2E_SHOTS=folder keeps
# screenshots; KM_E2E_DEBUG=folder keeps a copy of the work folder.
set -euo pipefail
keymarsh=$1
fixture=$2
kmtool=$3

SHOT_PREFIX=three_way_
source "$(dirname "$0")/common.sh"

source "$(dirname "$0")/syncthing_pair.sh"
share_document

# What the window shows reaches the accessibility bus, where the test reads
# the status line and the conflict dialog.
start_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# Two machines: each keeper has its own settings, Backup Folder, state (where
# it keeps its merge base) and runtime folder (a second start in one runtime
# folder would hand its document over to the first keeper).
start_keeper() { # side; prints the program's pid
  local home=$work/$1
  mkdir -p "$home/config/Orlenbrook" "$home/state" "$home/backups" "$home/runtime"
  chmod 700 "$home/runtime"
  printf '[Options]\nBackup%%20Files=1\nBackup%%20Folder=%s\n' "$home/backups" \
    > "$home/config/Orlenbrook/Keymarsh 2000.conf"
  XDG_CONFIG_HOME=$home/config XDG_STATE_HOME=$home/state XDG_RUNTIME_DIR=$home/runtime \
    "$keymarsh" "@$home/docs/pw.kmd" > "$home/keymarsh.log" 2>&1 &
  echo $!
}
unlock_keeper() { # pid; prints the main window's id
  local check
  check=$(window_of "$1" 'Password Check') || fail "no Password Check for $1"
  xdotool windowfocus --sync "$check"
  xdotool type --delay 20 'open sesame'
  xdotool key Return
  window_of_gone "$1" 'Password Check' || fail "Password Check still open for $1"
  window_of "$1" 'Keymarsh 2000' || fail "no main window for $1"
}

pida=$(start_keeper a)
main_a=$(unlock_keeper "$pida")
pidb=$(start_keeper b)
main_b=$(unlock_keeper "$pidb")
# Side by side, so that the pictures show both.
xdotool windowmove --sync "$main_a" 40 40 windowmove --sync "$main_b" 660 40

# Opens the Account Editor of program $1 (main window $2) on account $3 and
# prints its id.
open_editor() {
  local editor
  xdotool windowfocus --sync "$2"
  xdotool type --delay 20 "$3"
  xdotool key ctrl+e
  editor=$(window_of "$1" 'Account Editor') || fail "no Account Editor for $1"
  wait_handled "$editor" >&2 || fail "the Account Editor of $1 takes no input"
  echo "$editor"
}
# Awaited by its id: once it has finished a new account its title is
# "Account Properties", and a key meant for the main window while it is still
# up goes nowhere (the main window takes no input under it).
close_editor() { # pid editor
  xdotool windowfocus --sync "$2"
  xdotool key alt+c
  wait_window_id_hidden "$2" || fail "the Account Editor of $1 stays open"
}
# In the editor $1, the field $2 Tabs after the account's box becomes $3.
set_field() {
  xdotool windowfocus --sync "$1"
  local tabs=() i
  for ((i = 0; i < $2; i++)); do tabs+=(Tab); done
  xdotool key --delay 50 "${tabs[@]}" ctrl+a
  xdotool type --delay 20 "$3"
  wait_handled "$1" || fail "the Account Editor $1 takes no input"
}
# Answers program $1's question with key $2 (alt+y, alt+n) and waits until it
# has gone; $3 says what failed when there is none. $4 names its picture.
answer() {
  local ask
  ask=$(window_of "$1" Confirm) || fail "$3"
  [[ -z "${4:-}" ]] || shot "$4"
  xdotool windowfocus --sync "$ask"
  xdotool key "$2"
  window_of_gone "$1" Confirm || fail "the question of $1 stays"
}
save() { # pid main
  wait_handled "$2" xdotool windowfocus --sync "$2" key ctrl+s
}
list() { printf 'open sesame\n' | "$kmtool" list "$1" 2>&1; }
field() { printf 'open sesame\n' | "$kmtool" show "$1" "$2" --field "$3"; }
# Whether document $1 holds the accounts $2, one a line, in order.
lists() { [[ $(list "$1") == "$2" ]]; }
# Whether account $2 of document $1 has the password $3.
password_is() { [[ $(field "$1" "$2" password) == "$3" ]]; }

# Round one, while the folder is paused.
pause true
editor=$(open_editor "$pida" "$main_a" 'Account 001')
set_field "$editor" 2 'from-a'
close_editor "$pida" "$editor"
editor=$(open_editor "$pida" "$main_a" 'Account 002')
xdotool key alt+d
answer "$pida" alt+y "Delete asked nothing on A"
close_editor "$pida" "$editor"
shot a_edited
save "$pida" "$main_a"
wait_until 10 "A's save" lists "$doc_a" $'Account 001\nAccount 003' || fail "A's save: $(list "$doc_a")"

editor=$(open_editor "$pidb" "$main_b" 'Account 001')
set_field "$editor" 3 'https://b.example/001'
# A button's mnemonic clicks a moment later: each mode is awaited by its title.
xdotool key alt+n
window_of "$pidb" 'Create New Database Entry Number 4' >/dev/null || fail "B's editor made no new account"
xdotool type --delay 20 'Only B'
xdotool key Tab
xdotool type --delay 20 'user-b'
xdotool key Tab
xdotool type --delay 20 'pass-b'
xdotool key alt+f
window_of "$pidb" 'Account Properties' >/dev/null || fail "B's editor did not finish the new account"
close_editor "$pidb" "$editor"
shot b_edited
save "$pidb" "$main_b"
wait_until 10 "B's save" lists "$doc_b" $'Account 001\nAccount 002\nAccount 003\nOnly B' ||
  fail "B's save: $(list "$doc_b")"
cp "$doc_b" "$work/b_round_one.kmd"
pause false

wait_until 30 "a conflict copy on A" copy_on a || fail "no conflict copy on A: $(ls -a "$work/a/docs")"
wait_until 30 "a conflict copy on B" copy_on b || fail "no conflict copy on B: $(ls -a "$work/b/docs")"
copy=$(basename "$(compgen -G "$work/a/docs/pw.sync-conflict-*.kmd")")
wait_until 20 "A and B to settle" in_sync || fail "A and B did not settle after the resume"
# B's later edit won; A's is the copy on both sides.
[[ $(list "$doc_a") == $'Account 001\nAccount 002\nAccount 003\nOnly B' ]] || fail "B's version did not win on A"

# B's keeper, whose edit won, sees the copy and asks: No; A merges.
answer "$pidb" alt+n "B's keeper did not ask about the copy" b_asks

# A's keeper reloaded B's version, then asks about the copy, which holds A's
# own edit: Yes, and the merge asks nothing more.
answer "$pida" alt+y "A's keeper did not ask about the copy" a_asks
summary="Merged your last save on this machine \\(${copy//./\\.}\\): 0 added, 1 changed, 1 deleted, 0 renamed without asking, 0 asked; .*"
merged_a() { "$(dirname "$0")/a11y_find.py" "$pida" "status bar" "$summary"; }
wait_until 10 "A's merge summary" merged_a || fail "A's merge summary did not show"
shot a_merged
if xdotool search --all --pid "$pida" --name '^Merge Conflict .*' >/dev/null 2>&1; then
  fail "A's merge asked about a change made on one side only"
fi
xdotool windowfocus --sync "$main_a"
xdotool key ctrl+s
answer "$pida" alt+y "A did not offer to move the copy"
wait_until 5 "the copy in A's Backup Folder" test -f "$work/a/backups/$copy" || fail "the copy is not in A's Backup Folder"

# What the merge replaced and deleted is in A's Backup Folder.
lists "$work/a/backups/before_merge_of_pw.kmd" $'Account 001\nAccount 002\nAccount 003\nOnly B' ||
  fail "no version before the merge in A's Backup Folder"
round1=$'Account 001\nAccount 003\nOnly B'
[[ $(list "$doc_a") == "$round1" ]] || fail "A's merge: $(list "$doc_a")"
[[ $(field "$doc_a" 'Account 001' password) == from-a ]] || fail "A's password change lost"
[[ $(field "$doc_a" 'Account 001' url) == https://b.example/001 ]] || fail "B's URL change lost"
[[ $(field "$doc_a" 'Only B' password) == pass-b ]] || fail "B's added account is not whole"

same() { [[ $(sha256sum < "$doc_a") == $(sha256sum < "$doc_b") ]]; }
wait_until 30 "the merge on B" same || fail "the merged document did not reach B"
wait_until 30 "the copy to leave B" test ! -e "$work/b/docs/$copy" || fail "the copy stayed on B"
wait_until 20 "A and B to settle" in_sync || fail "A and B did not settle after the merge"
# B's keeper reloads the merge, and keeps it as what later merges start from.
reloaded_b() { "$(dirname "$0")/a11y_find.py" "$pidb" "status bar" "Reloaded .*"; }
wait_until 10 "B's keeper to reload the merge" reloaded_b || fail "B's keeper did not reload the merged document"
shot b_reloaded
# Each keeper keeps its own base, the version it last read from outside: B
# the merge it reloaded; A the version of B's it reloaded before merging, as
# its own save of the merge is what B had not seen yet.
base_of() { compgen -G "$work/$1/state/keymarsh/bases/*.kmd"; }
# B's keeper may have reloaded while the copy was still there: it keeps the
# merge once its folder watch sees the copy gone, a moment later.
b_based() { [[ $(base_of b | wc -l) == 1 ]] && cmp -s "$(base_of b)" "$doc_b"; }
wait_until 10 "B's base to be the merge" b_based || fail "B's base is not the merge it reloaded"
[[ $(base_of a | wc -l) == 1 ]] && cmp -s "$(base_of a)" "$work/b_round_one.kmd" ||
  fail "A's base is not B's version it reloaded"

# Round two: both change Account 001's password, B first.
pause true
editor=$(open_editor "$pidb" "$main_b" 'Account 001')
set_field "$editor" 2 'from-b-2'
close_editor "$pidb" "$editor"
save "$pidb" "$main_b"
wait_until 10 "B's save" password_is "$doc_b" 'Account 001' from-b-2 || fail "B's second save"
editor=$(open_editor "$pida" "$main_a" 'Account 001')
set_field "$editor" 2 'from-a-2'
close_editor "$pida" "$editor"
save "$pida" "$main_a"
wait_until 10 "A's save" password_is "$doc_a" 'Account 001' from-a-2 || fail "A's second save"
pause false

wait_until 30 "a second conflict copy on B" copy_on b || fail "no second conflict copy on B: $(ls -a "$work/b/docs")"
copy2=$(basename "$(compgen -G "$work/b/docs/pw.sync-conflict-*.kmd")")
wait_until 20 "A and B to settle" in_sync || fail "A and B did not settle after the second resume"
[[ $(field "$doc_b" 'Account 001' password) == from-a-2 ]] || fail "A's version did not win on B"

answer "$pida" alt+n "A's keeper did not ask about the second copy"

# B's keeper asks, and this time the merge asks about the password alone,
# showing what it was after round one.
answer "$pidb" alt+y "B's keeper did not ask about the second copy" b_asks_again
dialog=$(window_of "$pidb" 'Merge Conflict \(1 of 1\)') || fail "B's merge asked nothing about the password"
xdotool windowfocus --sync "$dialog"
xdotool key alt+s
text_of() { "$(dirname "$0")/a11y_text.py" "$pidb" "$1"; }
was=$(text_of 'Password, Was') || fail "no Was password in the conflict dialog"
[[ $was == from-a ]] || fail "the conflict dialog says the password was '$was'"
shot conflict
# The copy is B's own last save, and named so: "Keep your last save".
xdotool windowfocus --sync "$dialog"
xdotool key alt+l
window_of_gone "$pidb" 'Merge Conflict .*' || fail "the conflict dialog stayed"
xdotool windowfocus --sync "$main_b"
xdotool key ctrl+s
answer "$pidb" alt+y "B did not offer to move the second copy"
wait_until 5 "the copy in B's Backup Folder" test -f "$work/b/backups/$copy2" || fail "the copy is not in B's Backup Folder"

[[ $(list "$doc_b") == "$round1" ]] || fail "B's merge: $(list "$doc_b")"
[[ $(field "$doc_b" 'Account 001' password) == from-b-2 ]] || fail "the password chosen was not kept"
[[ $(field "$doc_b" 'Account 001' url) == https://b.example/001 ]] || fail "round one's URL lost in round two"
wait_until 30 "the second merge on A" same || fail "the second merge did not reach A"
# A's keeper reloads it and, once the copy has left A too, keeps it as its base.
reloaded_a() { "$(dirname "$0")/a11y_find.py" "$pida" "status bar" "Reloaded .*"; }
wait_until 10 "A's keeper to reload the second merge" reloaded_a || fail "A's keeper did not reload the second merge"
wait_until 30 "the second copy to leave A" test ! -e "$work/a/docs/$copy2" || fail "the second copy stayed on A"
a_based() { cmp -s "$(base_of a)" "$doc_a"; }
wait_until 10 "A's base to be the second merge" a_based || fail "A's base is not the second merge"
shot end
echo "e2e: a three-way merge between two Syncthing machines asked only about one field changed both ways"
