#!/usr/bin/env bash
# Drives the real kmupgrade under Xvfb: type the install folder, Alt+U, accept the
# confirmation, then check the folder. KMUPGRADE_SHOTS=<dir> keeps screenshots.
set -euo pipefail
# The English windows are found by their titles and measured; the German ones
# are the German test's.
export LC_ALL=C.UTF-8
unset LANGUAGE

if [[ "${1:-}" != --inside ]]; then
  program=$(realpath "$1")
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  timeout -k 5 90 "$(dirname "$0")/../support/own_xvfb.sh" 1024x768x24 "$0" --inside "$program" "$work"
  exit $?
fi

program=$2
work=$3
inst=$work/inst pkg=$work/pkg
mkdir -p "$inst" "$pkg"
printf 'old program' >"$inst/Keymarsh"; chmod 755 "$inst/Keymarsh"
printf 'old help' >"$inst/HelpContents.hcs"
touch -d @1000000000 "$inst/Keymarsh" "$inst/HelpContents.hcs"
printf 'new program' >"$pkg/file1.dat"
printf 'new help' >"$pkg/file2.dat"

fail() { echo "kmupgrade_xvfb: $*" >&2; exit 1; }
shot() { [[ -n "${KMUPGRADE_SHOTS:-}" ]] && import -window root "$KMUPGRADE_SHOTS/$1.png" || true; }
window() { timeout 15 xdotool search --sync --onlyvisible --name "$1" | head -1; }

cd "$pkg"
XDG_RUNTIME_DIR=$work "$program" 2>"$work/stderr" &
app=$!

form=$(window '^Upgrade to Keymarsh 2000 V 4\.4$') || fail "the window did not appear"
geometry=$(xwininfo -id "$form" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width/{w=$NF} /Height/{h=$NF} END{print w"x"h"+"x"+"y}')
[[ "$geometry" == 433x105+222+230 ]] || fail "window geometry $geometry"
shot form

xdotool windowfocus --sync "$form"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 5 "$inst"
shot typed
xdotool key alt+u

confirm=$(window '^Confirm$') || fail "no confirmation appeared"
shot confirm
xdotool windowfocus --sync "$confirm"
xdotool key Return

for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && { kill "$app"; fail "kmupgrade did not end"; }
wait "$app" || fail "kmupgrade ended with $?"

expect() { [[ "$(cat "$1")" == "$2" ]] || fail "$1 holds '$(cat "$1" 2>/dev/null)', not '$2'"; }
expect "$inst/Keymarsh" 'new program'
expect "$inst/HelpContents.hcs" 'new help'
expect "$inst/Keymarsh.ex_" 'old program'
expect "$inst/HelpContents.hc_" 'old help'
[[ -x "$inst/Keymarsh" ]] || fail "the new program is not executable"
listing=$(ls -A "$inst" | tr '\n' ' ')
[[ "$listing" == "HelpContents.hc_ HelpContents.hcs Keymarsh Keymarsh.ex_ " ]] || fail "folder holds: $listing"
[[ -f "$pkg/file1.dat" && -f "$pkg/file2.dat" ]] || fail "the package was not left in place"
echo "kmupgrade_xvfb: upgraded $inst"
