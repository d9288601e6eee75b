#!/usr/bin/env bash
# Two real Syncthing instances on this machine, offline, keep one folder on
# "machines" A and B. The document is changed on both while the folder is
# paused; after the resume Syncthing leaves a conflict copy on both sides. The
# keeper on A asks, merges (one account in conflict: both kept), saves and
# moves the copy into its Backup Folder; the merged document reaches B, whose
# keeper, with nothing unsaved, reloads it (syncthing_pair.sh sets the two
# up). KM_E2E_SHOTS=folder keeps screenshots; KM_E2E_DEBUG=folder keeps a copy
# of the work folder.
set -euo pipefail
keymarsh=$1
fixture=$2
kmtool=$3

SHOT_PREFIX=sync_
source "$(dirname "$0")/common.sh"

source "$(dirname "$0")/syncthing_pair.sh"
share_document

# A work file a killed save left behind stays on its machine (.stignore).
printf 'half a save' > "$work/a/docs/.pw.kmd.kmsave-Ab12Cd"

printf '[Options]\nBackup%%20Files=1\nBackup%%20Folder=%s\n' "$work/backups" > "$conf"

# The keeper on B, its document untouched; what it shows reaches the
# accessibility bus, where the test sees it reload.
start_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$keymarsh" "@$doc_b" > "$work/keymarsh_b.log" 2>&1 &
pidb=$!
main_b=$(unlock 'open sesame')

# The same account changed on both machines, and one added on each, while
# the folder is paused.
pause true
printf 'open sesame\nfrom-a\n' | "$kmtool" edit "$doc_a" "Account 001" --password >/dev/null || fail "edit on A"
printf 'open sesame\npass-a\n' | "$kmtool" add "$doc_a" "Only A" >/dev/null || fail "add on A"
# A's change the older one, so that it is A's that becomes the conflict copy.
touch -d "@$(($(date +%s) - 10))" "$doc_a"
saved_a=$(sha256sum < "$doc_a")
printf 'open sesame\nfrom-b\n' | "$kmtool" edit "$doc_b" "Account 001" --password >/dev/null || fail "edit on B"
printf 'open sesame\npass-b\n' | "$kmtool" add "$doc_b" "Only B" >/dev/null || fail "add on B"
pause false

wait_until 30 "a conflict copy on A" copy_on a || fail "no conflict copy on A: $(ls -a "$work/a/docs")"
wait_until 30 "a conflict copy on B" copy_on b || fail "no conflict copy on B: $(ls -a "$work/b/docs")"
copy=$(basename "$(compgen -G "$work/a/docs/pw.sync-conflict-*.kmd")")
[[ $copy =~ ^pw\.sync-conflict-[0-9]{8}-[0-9]{6}-[A-Z0-9]{7}\.kmd$ ]] || fail "unexpected copy name $copy"
wait_until 20 "A and B to settle" in_sync || fail "A and B did not settle after the resume"
# B's later edit won; A's edit is in the copy.
printf 'open sesame\n' | "$kmtool" show "$doc_a" "Only B" >/dev/null || fail "B's version did not win on A"
# Byte for byte A's last save, moved aside: what tells the keeper the copy is
# this machine's own.
[[ $(sha256sum < "$work/a/docs/$copy") == "$saved_a" ]] || fail "A's copy is not A's save byte for byte"

# B's keeper, with nothing unsaved, reloads and asks about the copy too: No.
ask_b=$(window_of "$pidb" Confirm) ||
  fail "the keeper on B did not ask about the copy"
shot b_asks
xdotool windowfocus --sync "$ask_b"
xdotool key alt+n

# The keeper on A opens the document and asks about the copy. A is another
# machine, with a runtime folder of its own: in B's the second start would
# hand its document over to B's keeper.
mkdir -m 700 "$work/a/runtime"
XDG_RUNTIME_DIR=$work/a/runtime "$keymarsh" "@$doc_a" > "$work/keymarsh_a.log" 2>&1 &
pid=$!
check=$(window_of "$pid" 'Password Check') || fail "no Password Check on A"
xdotool windowfocus --sync "$check"
xdotool type --delay 20 'open sesame'
xdotool key Return
wait_window_gone 'Password Check' || fail "Password Check still open on A"
ask=$(window_of "$pid" Confirm) || fail "A did not ask about the copy"
shot a_asks
xdotool windowfocus --sync "$ask"
xdotool key alt+y
dialog=$(window_of "$pid" 'Merge Conflict \(1 of 1\)') ||
  fail "no conflict dialog"
shot conflict
xdotool windowfocus --sync "$dialog"
xdotool key alt+b
wait_window_gone 'Merge Conflict .*' || fail "the conflict dialog stayed"
main_a=$(window_of "$pid" 'Keymarsh 2000')
xdotool windowfocus --sync "$main_a"
xdotool key ctrl+s
move=$(window_of "$pid" Confirm) || fail "A did not offer to move the copy"
shot move
xdotool windowfocus --sync "$move"
xdotool key alt+y
wait_until 5 "the copy in the Backup Folder" test -f "$work/backups/$copy" || fail "the copy is not in the Backup Folder"
[[ ! -e "$work/a/docs/$copy" ]] || fail "the copy stayed on A"

merged='Account 001
Account 002
Account 003
Only B
Only A
Account 001 (2)'
[[ $(printf 'open sesame\n' | "$kmtool" list "$doc_a") == "$merged" ]] || fail "A's merge: $(printf 'open sesame\n' | "$kmtool" list "$doc_a")"
[[ $(printf 'open sesame\n' | "$kmtool" show "$doc_a" "Account 001 (2)" --field password) == from-a ]] || fail "A's own edit lost"

# The merge reaches B, and the copy leaves it.
same() { [[ $(sha256sum < "$doc_a") == $(sha256sum < "$doc_b") ]]; }
wait_until 30 "the merge on B" same || fail "the merged document did not reach B"
wait_until 30 "the copy to leave B" test ! -e "$work/b/docs/$copy" || fail "the copy stayed on B"
wait_until 20 "A and B to settle" in_sync || fail "A and B did not settle after the merge"

# B's keeper reloaded it (once the folder was quiet for a moment): its save
# asks nothing about another program's change and writes the merged accounts
# back.
reloaded() { "$(dirname "$0")/a11y_find.py" "$pidb" "list item" "Only A"; }
wait_until 10 "B's keeper to reload the merge" reloaded || fail "B's keeper did not reload the merged document"
wait_handled "$main_b"
wait_handled "$main_b" xdotool windowfocus --sync "$main_b" key ctrl+s
shot b_saved
# A question would come within the save's handling; two seconds are plenty.
if timeout 2 xdotool search --all --sync --onlyvisible --pid "$pidb" --name '^Confirm$' >/dev/null 2>&1; then
  fail "B's keeper had not reloaded the merged document"
fi
[[ $(printf 'open sesame\n' | "$kmtool" list "$doc_b") == "$merged" ]] || fail "B's keeper wrote another document"

[[ ! -e "$work/b/docs/.pw.kmd.kmsave-Ab12Cd" ]] || fail "the work file reached B"

xdotool windowfocus --sync "$main_a"
quit_by_file_menu "$main_a"
echo "e2e: a Syncthing conflict copy merged on A, reloaded on B"
