#!/usr/bin/env bash
# Opens a document in Keymarsh under Xvfb, changes its file from outside with
# kmtool (as a sync program or a second machine would): the keeper wants the
# new password to reload it and is refused; then Ctrl+S and Cancel to the
# question: the other program's file stays byte for byte.
# KM_E2E_SHOTS=folder keeps screenshots.
set -euo pipefail
keymarsh=$1
fixture=$2
kmtool=$3

SHOT_PREFIX=changed_
source "$(dirname "$0")/common.sh"
printf '[Options]\nBackup%%20Files=1\n' > "$conf"

doc=$work/docs/shared.kmd
start_on_document "$doc" "open sesame" 5
main=$(unlock 'open sesame')

printf 'open sesame\nnew secret\nnew secret\n' | "$kmtool" passwd "$doc" || fail "kmtool passwd failed"
theirs=$(sha256sum < "$doc")

# Nothing unsaved: the keeper reloads the changed file, and asks for the
# password that opens it now.
reload=$(wait_for_window 'Reload') || fail "the changed file was not reloaded"
shot reload
xdotool windowfocus --sync "$reload"
xdotool key Escape
wait_window_gone 'Reload' || fail "the password box stayed"

xdotool windowfocus --sync "$main"
xdotool key ctrl+s
question=$(wait_for_window 'Confirm') || fail "Ctrl+S asked nothing about the changed file"
shot question
xdotool windowfocus --sync "$question"
xdotool key Escape
wait_window_gone 'Confirm' || fail "the question stayed"
shot after_no

[[ $(sha256sum < "$doc") == "$theirs" ]] || fail "the changed file was replaced"
printf 'new secret\n' | "$kmtool" list "$doc" > "$work/list" || fail "the file no longer opens with its new password"
[[ $(wc -l < "$work/list") -eq 5 ]] || fail "the file lost accounts"

menu_item "$main" alt+f x
# The document is still modified: the close asks to save; No ends the program.
ask=$(wait_for_window 'Confirm') || fail "closing did not ask to save the unsaved document"
xdotool windowfocus --sync "$ask"
xdotool key alt+n
await_end "Keymarsh did not quit"
[[ $(sha256sum < "$doc") == "$theirs" ]] || fail "the changed file was replaced at close"
echo "e2e: a file changed from outside was kept after Cancel"
