#!/usr/bin/env bash
# The keeper copies a password (Ctrl+C, hiding time 15 s); then `kmtool clip`
# copies another for 2 s. The keeper's password, marked secret for clipboard
# managers, is not put back after those 2 s: the clipboard is emptied, and no
# program serves it any more. Checked from outside with xclip.
set -euo pipefail
keymarsh=$1
fixture=$2
kmtool=$3

SHOT_PREFIX=kmtool_clip_
source "$(dirname "$0")/common.sh"

printf '[Options]\nAuto%%20Hide=15\n' > "$conf"
doc=$work/docs/clip.kmd
start_on_document "$doc" "open sesame" 12
main=$(unlock 'open sesame')

xdotool windowfocus --sync "$main"
xdotool type --delay 30 'account 007'
xdotool key ctrl+c
wait_for_clipboard $'pass007\u00e9' || fail "the keeper's copy gave '$(clipboard)'"

echo 'open sesame' | "$kmtool" clip "$doc" 'account 003' --seconds 2 || fail "kmtool clip failed"
[[ "$(clipboard)" == $'pass003\u00e9' ]] || fail "kmtool clip gave '$(clipboard)'"
# No owner at all: xclip finds nothing to read, not even a list of targets.
_no_owner() { ! xclip -o -selection clipboard -t TARGETS >/dev/null 2>&1; }
wait_until 8 "the clipboard to have no owner" _no_owner || fail "after kmtool's time the clipboard holds '$(clipboard)'"
shot emptied

quit_by_file_menu "$main"
echo "e2e: after kmtool clip's time the keeper's password was not put back; the clipboard was emptied"
