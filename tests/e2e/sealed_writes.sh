#!/usr/bin/env bash
# Keymarsh on a sealed document (NAME.kmd.age), every write it makes traced
# from outside with strace: Open, Save after an edit (with its backup in the
# Backup Folder), Change Password (re-locking the backup too) and a sealed
# Syncthing conflict copy merged, saved and moved into the Backup Folder.
# After each step every file in the document's folder, the Backup Folder and
# the state folder (the merge base) begins with the age header and opens with
# its password to the accounts expected (the mark of the last save holds a
# digest alone), no other file is there, and no
# buffer the program wrote (write_trace.py) holds a password or a plain
# document. The program makes itself undumpable, so only a tracer that may
# read its memory sees its buffers: root does; an ordinary user runs the test
# in a user namespace of its own, where it is root over the program.
# KM_E2E_SHOTS=folder keeps screenshots.
set -euo pipefail
keymarsh=$1
fixture=$2

if [[ $(id -u) != 0 ]]; then
  exec unshare --user --map-root-user "$0" "$@"
fi

SHOT_PREFIX=sealed_writes_
source "$(dirname "$0")/common.sh"
check_trace=$(dirname "$0")/write_trace.py
printf '[Options]\nBackup%%20Files=0\nBackup%%20Folder=%s\n' "$work/backups" > "$conf"

docs=$work/docs
backups=$work/backups
doc=$docs/pw.kmd.age
copy=pw.kmd.sync-conflict-20270102-101010-ABCDEFG.age
old_pw='open sesame'
new_pw='n3w s3same!'
"$fixture" write "$doc" "$old_pw" 3 || fail "fixture not written"
# The age header, its line end too (which $(...) would drop).
age_header() { [[ "$(head -c 22 "$1" | tr '\n' '|')" == 'age-encryption.org/v1|' ]]; }
age_header "$doc" || fail "the fixture is not sealed"

# The keeper under strace, every buffer in full; sh tells its pid, then
# becomes the keeper.
trace=$work/trace
strace_pid=
trap 'cleanup; [[ -n "$strace_pid" ]] && wait "$strace_pid" 2>/dev/null || true' EXIT
strace -f -qq -xx -y -s 16777216 --seccomp-bpf -o "$trace" \
  -e trace=write,pwrite64,writev,pwritev,pwritev2,sendmsg,sendto,openat,rename,renameat,renameat2,link,linkat \
  sh -c 'echo $$ > "$1"; exec "$2" "@$3"' sh "$work/keeper.pid" "$keymarsh" "$doc" > "$work/keymarsh.log" 2>&1 &
strace_pid=$!
wait_until 20 "the keeper to start" test -s "$work/keeper.pid" || fail "strace did not start the keeper"
pid=$(cat "$work/keeper.pid")

secrets=(--password "$old_pw" --password "$new_pw")
for i in 1 2 3 4; do secrets+=(--secret "$(printf 'pass%03d\u00e9' "$i")"); done
# Checks the trace from byte $2 on for step $1, with the paths "${@:3}" that
# must have been written in it.
mark=0
traced() {
  local step=$1 from=$2 report
  shift 2
  local expect=()
  for p in "$@"; do expect+=(--expect "$p"); done
  report=$(python3 "$check_trace" "$trace" --from "$from" --sealed "$docs" --sealed "$backups" \
    --sealed "$XDG_STATE_HOME" --no-kmd-names "$docs" --no-kmd-names "$backups" "${secrets[@]}" "${expect[@]}") || fail "$step: $(grep FAULT <<<"$report")"
  echo "$step:"
  sed 's/^/  /' <<<"$report"
}
# Every file in the folders, by name.
files_in() { (cd "$1" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' '); }
# The accounts file $1 opens to with password $2, one "name|user" a line.
accounts() { "$fixture" dump "$1" "$2" || fail "$1 does not open with '$2'"; }
sealed() { age_header "$1" || fail "$2: $1 is not sealed"; }
# Step $1: the folders hold exactly "$2" and "$3" (files_in's form), each file sealed.
folders_hold() {
  [[ "$(files_in "$docs")" == "$2" ]] || fail "$1: the document folder holds $(files_in "$docs")"
  [[ "$(files_in "$backups")" == "$3" ]] || fail "$1: the Backup Folder holds $(files_in "$backups")"
  local f
  while IFS= read -r f; do sealed "$f" "$1"; done < <(find "$docs" "$backups" "$XDG_STATE_HOME" -type f ! -name '*.saved')
  # The mark of the program's own last save: the SHA-256 of the saved file's
  # (sealed) bytes, and nothing else.
  while IFS= read -r f; do
    grep -qxE '[0-9a-f]{64}' "$f" && [[ $(wc -c < "$f") == 65 ]] || fail "$1: $f holds more than a digest"
  done < <(find "$XDG_STATE_HOME" -type f -name '*.saved')
}
three=$'Account 001|user001\nAccount 002|user002\nAccount 003|user003'
edited=$'Account 001|user001\nAccount 002|user002x\nAccount 003|user003'

# Open.
main=$(unlock "$old_pw")
wait_handled "$main" || fail "the document did not open"
shot opened
base=$(find "$XDG_STATE_HOME" -type f)
[[ -n "$base" ]] || fail "no merge base kept at the open"
traced open 0 "$base"
folders_hold open "pw.kmd.age " ""
[[ "$(accounts "$base" "$old_pw")" == "$three" ]] || fail "the merge base holds other accounts"

# An edit, then Save: the file and its backup.
mark=$(stat -c %s "$trace")
before=$(sha256sum < "$doc")
xdotool windowfocus --sync "$main"
xdotool type --delay 30 'account 002'
xdotool key ctrl+e
editor=$(wait_for_window 'Account Editor') || fail "Ctrl+E opened no editor"
xdotool windowfocus --sync "$editor"
xdotool key Tab End
xdotool type --delay 30 'x'
shot editor
xdotool key alt+c
wait_window_gone 'Account Editor' || fail "the editor stays open"
xdotool windowfocus --sync "$main"
xdotool key ctrl+s
_saved() { [[ "$(sha256sum < "$doc")" != "$before" ]] && test -f "$backups/backup_of_pw.kmd.age"; }
wait_until 10 "the save and its backup" _saved || fail "Ctrl+S wrote no document and backup"
wait_handled "$main" || fail "the save did not end"
shot saved
traced save "$mark" "$doc" "$backups/backup_of_pw.kmd.age"
folders_hold save "pw.kmd.age " "backup_of_pw.kmd.age "
[[ "$(accounts "$doc" "$old_pw")" == "$edited" ]] || fail "the saved document holds other accounts"
cmp -s "$doc" "$backups/backup_of_pw.kmd.age" || fail "the backup is not the file saved"

# Change Password, the document and its backup re-locked.
mark=$(stat -c %s "$trace")
before=$(sha256sum < "$doc")
xdotool key ctrl+g
change=$(wait_for_window 'Change Password') || fail "Ctrl+G opened no Change Password"
xdotool windowfocus --sync "$change"
xdotool type --delay 15 "$old_pw"
xdotool key Tab
xdotool type --delay 15 "$new_pw"
xdotool key Tab
xdotool type --delay 15 "$new_pw"
xdotool key Return
question=$(wait_for_window 'Confirm') || fail "no backup question"
shot backup_question
xdotool windowfocus --sync "$question"
xdotool key alt+y # the backup is re-locked too
chooser=$(wait_for_window 'Choose a backup file') || fail "no file dialog for the backup"
shot choose_backup
xdotool windowfocus --sync "$chooser"
xdotool key ctrl+a
xdotool type --delay 10 "$backups/backup_of_pw.kmd.age"
xdotool key Return
wait_window_gone 'Choose a backup file' || fail "the backup's file dialog stays"
_another() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -vxm1 "$2"; }
done_box=$(wait_until 10 "the change's confirmation" _another Confirm "$question" >/dev/null &&
  _another Confirm "$question") || fail "no confirmation of the change"
shot changed
xdotool windowfocus --sync "$done_box"
xdotool key Return
wait_window_gone 'Change Password' || fail "Change Password stays open"
[[ "$(sha256sum < "$doc")" != "$before" ]] || fail "Change Password wrote nothing"
traced "change password" "$mark" "$doc" "$backups/backup_of_pw.kmd.age"
folders_hold "change password" "pw.kmd.age " "backup_of_pw.kmd.age "
[[ "$(accounts "$doc" "$new_pw")" == "$edited" ]] || fail "the re-locked document holds other accounts"
if "$fixture" dump "$doc" "$old_pw" >/dev/null 2>&1; then fail "the document still opens with the old password"; fi
[[ "$(accounts "$backups/backup_of_pw.kmd.age" "$new_pw")" == "$edited" ]] || fail "the backup was not re-locked"

# A sealed conflict copy, as Syncthing names it, with one account more.
mark=$(stat -c %s "$trace")
"$fixture" write "$work/$copy" "$new_pw" 4 || fail "conflict copy not written"
mv "$work/$copy" "$docs/$copy"
ask=$(wait_for_window Confirm) || fail "no question about the conflict copy"
shot merge_question
xdotool windowfocus --sync "$ask"
xdotool key alt+y
wait_window_gone Confirm || fail "the merge question stays"
# The version kept to merge over is locked with the old password, so the
# edit stands against the copy's account: this document's is kept.
dialog=$(wait_for_window 'Merge Conflict \(1 of 1\)') || fail "no conflict dialog"
shot conflict
xdotool windowfocus --sync "$dialog"
xdotool key alt+t
wait_window_gone 'Merge Conflict .*' || fail "the conflict dialog stays"
wait_handled "$main" || fail "the merge did not end"
shot merged
xdotool windowfocus --sync "$main"
xdotool key ctrl+s
move=$(wait_for_window Confirm) || fail "no offer to move the copy"
shot move_question
xdotool windowfocus --sync "$move"
xdotool key alt+y
wait_until 10 "the copy in the Backup Folder" test -f "$backups/$copy" || fail "the copy is not in the Backup Folder"
wait_handled "$main" || fail "the save after the merge did not end"
traced merge "$mark" "$doc" "$backups/backup_of_pw.kmd.age" "$backups/$copy"
folders_hold merge "pw.kmd.age " "backup_of_pw.kmd.age $copy "
merged=$'Account 001|user001\nAccount 002|user002x\nAccount 003|user003\nAccount 004|user004'
[[ "$(accounts "$doc" "$new_pw")" == "$merged" ]] || fail "the merge saved $(accounts "$doc" "$new_pw")"
[[ "$(accounts "$backups/$copy" "$new_pw")" == "$(printf '%s\nAccount 004|user004' "$three")" ]] ||
  fail "the copy moved is not the copy placed"

# File > Exit; the keeper is strace's child, not this shell's.
menu_item "$main" alt+f x
wait_gone "$pid" || fail "Keymarsh did not quit"
pid=
wait "$strace_pid" || fail "strace ended with $?"
strace_pid=
traced "the whole run" 0
echo "e2e: every write on a sealed document sealed; no password or plain document in any buffer written"
