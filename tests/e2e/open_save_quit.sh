#!/usr/bin/env bash
# Starts Keymarsh under its own Xvfb with a document on its command line,
# types the password, saves with Ctrl+S, quits through the File menu, and
# checks the files from outside. KM_E2E_SHOTS=folder keeps screenshots.
set -euo pipefail
keymarsh=$1
fixture=$2

SHOT_PREFIX=''
source "$(dirname "$0")/common.sh"
printf '[Options]\nBackup%%20Files=0\nBackup%%20Folder=%s\n' "$work/backups" > "$conf"

doc=$work/docs/e2e.kmd
"$fixture" write "$doc" "open sesame" 12 || fail "fixture not written"

cd "$work/docs"
"$keymarsh" @e2e.kmd > "$work/keymarsh.log" 2>&1 &
pid=$!

main=$(unlock 'open sesame')
shot main_window
# It holds the passwords now: a crash must not write them to a core file.
grep -Eq '^Max core file size +0 +0 ' "/proc/$pid/limits" || fail "core dumps are not off"
xdotool windowfocus --sync "$main"
xdotool key ctrl+s
wait_for_file "$work/backups/backup_of_e2e.kmd" || fail "no backup after Ctrl+S"

quit_by_file_menu "$main"

"$fixture" check "$doc" "open sesame" 12 || fail "document does not read back equal"
cmp "$doc" "$work/backups/backup_of_e2e.kmd" || fail "backup differs from the document"
[[ $(stat -c %a "$doc") == 600 ]] || fail "document file is not owner-only"

names=("Backup Files" "Backup Folder" "Auto Hide" "Hide User Name" "Hide URL" "Hide Notes" "Letters" "Caps"
       "Numbers" "Font Size" "Font" "Print User Name" "Print Password" "Print URL" "Custom 1" "Custom 2" "Custom 3")
options=$(awk '/^\[/{section=$0; next} section=="[Options]"' "$conf")
for n in "${names[@]}"; do
  key=${n// /%20}
  grep -q "^$key=" <<<"$options" || fail "settings lack '$n'"
done
[[ $(grep -c '=' <<<"$options") -eq 17 ]] || fail "settings hold other than seventeen values"
grep -qx 'Backup%20Files=0' <<<"$options" || fail "Backup Files not 0"
grep -qx 'Auto%20Hide=15' <<<"$options" || fail "Auto Hide not 15"
grep -qx "filename=$doc" "$conf" || fail "last saved file not recorded"
echo "e2e: opened, saved with backup, quit; files check out"
