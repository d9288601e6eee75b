#!/usr/bin/env bash
# The first use, as a user goes through it: Keymarsh starts with no document,
# Ctrl+N opens the wizard, three entries are typed with "Create next entry",
# Finish, Ctrl+S, a new password twice in Set Password, a file name in the save
# dialog, the confirmation accepted. Then kmtool opens the file from outside
# with that password and lists the three accounts. KM_E2E_SHOTS=folder keeps
# screenshots.
set -euo pipefail
keymarsh=$(realpath "$1")
kmtool=$(realpath "$2")

SHOT_PREFIX=first_use_
source "$(dirname "$0")/common.sh"
printf '[Options]\nBackup%%20Files=0\nBackup%%20Folder=%s\n' "$work/backups" \
  > "$conf"

cd "$work/docs"
"$keymarsh" > "$work/keymarsh.log" 2>&1 &
pid=$!

main=$(wait_for_window 'Keymarsh 2000') || fail "no main window"
xdotool windowfocus --sync "$main"
xdotool key ctrl+n
wizard=$(wait_for_window 'Create Database Entry Number 1') || fail "Ctrl+N opened no wizard"
xdotool windowfocus --sync "$wizard"
n=1
for account in Mail Bank Car; do
  xdotool type --delay 15 "$account"
  xdotool key Tab
  xdotool type --delay 15 "user-$account"
  xdotool key Tab
  xdotool type --delay 15 "pw-$account"
  xdotool key alt+n # "Create &next entry"
  n=$((n + 1))
  wait_for_window "Create Database Entry Number $n" >/dev/null || fail "entry $account not taken"
done
shot wizard
xdotool key alt+f # "&Finish"
wait_window_gone 'Create Database Entry Number [0-9]*' || fail "the wizard stays open"
shot created

xdotool windowfocus --sync "$main"
xdotool key ctrl+s
lock=$(wait_for_window 'Set Password') || fail "Ctrl+S opened no Set Password"
xdotool windowfocus --sync "$lock"
xdotool type --delay 15 'first lock'
xdotool key Tab
xdotool type --delay 15 'first lock'
xdotool key alt+s # "&Save now"
save=$(wait_for_window 'Save Database File') || fail "no save dialog"
xdotool windowfocus --sync "$save"
xdotool type --delay 15 "$work/docs/first"
shot save_dialog
# On a loaded machine the first Return can go to the file name completer
# instead of the dialog; press again while the dialog is still there.
confirm=
for _ in 1 2 3; do
  xdotool windowfocus --sync "$save" 2>/dev/null || true
  xdotool key Return
  confirm=$(wait_for_window Confirmation 8) && break
  xdotool search --name '^Save Database File$' >/dev/null 2>&1 || break
done
[[ -n "$confirm" ]] || confirm=$(wait_for_window 'Confirmation') || fail "no confirmation"
shot confirmation
xdotool windowfocus --sync "$confirm"
xdotool key Return
wait_window_gone 'Confirmation' || fail "the confirmation stays"

doc=$work/docs/first.kmd
[[ -f "$doc" ]] || fail "no $doc"
listed=$(printf 'first lock\n' | "$kmtool" list "$doc") || fail "kmtool cannot open the file with its password"
[[ "$listed" == $'Mail\nBank\nCar' ]] || fail "the file holds '$listed'"
if printf 'wrong one\n' | "$kmtool" list "$doc" >/dev/null 2>&1; then
  fail "the file opens with a wrong password"
fi
printf 'first lock\n' | "$kmtool" show "$doc" bank | grep -q 'pw-Bank' || fail "Bank lost its password"
cmp "$doc" "$work/backups/backup_of_first.kmd" || fail "backup differs from the document"

# Saved: the program quits without asking.
quit_by_file_menu "$main"
echo "first use: ok"
