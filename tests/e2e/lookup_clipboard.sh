#!/usr/bin/env bash
# Starts Keymarsh under its own Xvfb on a document, types the first letters
# of an account, copies its password with Ctrl+C, masks the fields and copies
# again, and reads the clipboard from outside each time. KM_E2E_SHOTS=folder
# keeps screenshots.
set -euo pipefail
keymarsh=$1
fixture=$2

SHOT_PREFIX=''
source "$(dirname "$0")/common.sh"

printf '[Options]\nAuto%%20Hide=15\n' > "$conf"

doc=$work/docs/lookup.kmd
start_on_document "$doc" "open sesame" 12

main=$(unlock 'open sesame')

echo -n "before" | xclip -selection clipboard
xdotool windowfocus --sync "$main"
# "account 007" completes to the account of that name.
xdotool type --delay 30 'account 007'
shot lookup_shown
xdotool key ctrl+c
# The fixture's passwords end in e-acute (byte 0xE9), which reaches the clipboard as UTF-8.
expected=$'pass007\u00e9'
wait_for_clipboard "$expected" || fail "clipboard holds '$(clipboard)', not the password"
targets=$(xclip -o -selection clipboard -t TARGETS 2>/dev/null || true)
grep -qx 'x-kde-passwordManagerHint' <<<"$targets" || fail "no password-manager hint on the clipboard"
[[ "$(xclip -o -selection clipboard -t x-kde-passwordManagerHint)" == secret ]] || fail "hint is not 'secret'"

# Masked, the copy still carries the password in full.
echo -n "between" | xclip -selection clipboard
xdotool windowfocus --sync "$main"
xdotool key ctrl+h
shot lookup_masked
xdotool key ctrl+c
wait_for_clipboard "$expected" || fail "masked copy gave '$(clipboard)'"

# Quit through the File menu.
quit_by_file_menu "$main"
echo "e2e: lookup by first letters; Ctrl+C put the password on the clipboard, shown and masked"
