#!/usr/bin/env bash
# Keymarsh on a document: File > "Seal Document..." says how strong its
# password is, writes NAME.kmd.age beside it and, on Yes, deletes the plain
# file. The files are checked from outside: the sealed one starts with the age
# header and opens with the document password. KM_E2E_SHOTS=folder keeps
# screenshots of each box.
set -euo pipefail
keymarsh=$1
fixture=$2

SHOT_PREFIX=seal_
source "$(dirname "$0")/common.sh"
printf '[Options]\nBackup%%20Files=1\nBackup%%20Folder=%s\n' "$work/backups" > "$conf"

doc=$work/docs/mine.kmd
sealed=$work/docs/mine.kmd.age
start_on_document "$doc" 'Tr0ub4dor&3' 4
main=$(unlock 'Tr0ub4dor&3')

_another() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -vxm1 "$2"; }
another() { wait_until 20 "a second window '$1'" _another "$1" "$2" >/dev/null && _another "$1" "$2"; }

menu_item "$main" alt+f d
strength=$(wait_for_window 'Confirm') || fail "Seal Document... asked nothing"
shot strength
xdotool windowfocus --sync "$strength"
xdotool key alt+n # seal with this password
delete=$(another 'Confirm' "$strength") || fail "no question about the plain file"
shot delete_plain
[[ "$(head -c 22 "$sealed")" == "age-encryption.org/v1" ]] || fail "$sealed does not start with the age header"
[[ -e "$doc" ]] || fail "the plain file went before the question was answered"
xdotool windowfocus --sync "$delete"
xdotool key alt+y
wait_until 10 "the plain file to go" test ! -e "$doc" || fail "Yes left the plain file"
shot sealed_window

"$fixture" check "$sealed" 'Tr0ub4dor&3' 4 || fail "the sealed file does not open with the password"
# Save As proposes the sealed name and type.
menu_item "$main" alt+f a
save_as=$(wait_for_window 'Save As...') || fail "no Save As dialog"
shot save_as
xdotool windowfocus --sync "$save_as"
xdotool key Escape
wait_window_gone 'Save As...' || fail "Escape left Save As open"

quit_by_file_menu "$main"
echo "e2e: sealed, the plain file deleted on Yes"
