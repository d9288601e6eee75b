#!/usr/bin/env bash
# The installed keeper with no backup folder chosen yet: a save puts its
# backup into the user's data folder ($XDG_DATA_HOME), never beside the
# program, also when root runs it (root may write there). KM_E2E_SHOTS=folder
# keeps screenshots.
set -euo pipefail
build=$(realpath "$1")
fixture=$2

SHOT_PREFIX=backup_default_folder_
source "$(dirname "$0")/common.sh"

prefix=$work/prefix
"$(dirname "$0")/../packaging/install_into.sh" "$build" "$prefix" || fail "install"
export XDG_DATA_HOME=$work/data
backups="$XDG_DATA_HOME/Orlenbrook/Keymarsh 2000/backups"
before=$(ls -A "$prefix/bin")

doc=$work/docs/doc.kmd
"$fixture" write "$doc" "open sesame" 3 || fail "fixture not written"
"$prefix/bin/Keymarsh" "@$doc" >"$work/keymarsh.log" 2>&1 &
pid=$!
main=$(unlock 'open sesame')
xdotool windowfocus --sync "$main"
xdotool key ctrl+s
wait_for_file "$backups/backup_of_doc.kmd" || fail "no backup in $backups: $(find "$work" -name 'backup_of_*')"
quit_by_file_menu "$main"

cmp "$doc" "$backups/backup_of_doc.kmd" || fail "backup differs from the document"
[[ "$(ls -A "$prefix/bin")" == "$before" ]] || fail "the program's folder changed: $(ls -A "$prefix/bin")"
grep -qxF "Backup%20Folder=$backups" "$conf" || fail "stored folder: $(grep Backup "$conf")"
echo "e2e: the default backup went to $backups, the program's folder stayed as installed"
