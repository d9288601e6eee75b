#!/usr/bin/env bash
# Makes the guide's pictures of the real windows, under an Xvfb of its own:
#   docs/guide/make-screenshots.sh [BUILD_DIR]      (default: build)
# Writes docs/guide/shots/*.png; the help program compiles them in at its
# next build. Needs xvfb-run, xdotool, ImageMagick and trayer (scripts/bootstrap.sh).
# The About box shows this machine's system and memory; every other picture
# comes out the same each time.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
if [[ -z "${KM_SHOTS_INNER:-}" ]]; then
  export KM_SHOTS_INNER=1
  exec timeout 120 xvfb-run -a -s "-screen 0 800x360x24" "$0" "$build"
fi
keymarsh=$build/ui/Keymarsh
kmtool=$build/cli/kmtool
shots=$here/shots
# A fixed folder, so that the paths the pictures show are the same each time.
work=/var/tmp/keymarsh-guide
rm -rf "$work"
pid=
tray_pid=
trap '[[ -n "$pid" ]] && kill "$pid" 2>/dev/null; [[ -n "$tray_pid" ]] && kill "$tray_pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$shots" "$work/Documents/Backups"

export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime HOME=$work
mkdir -p "$XDG_CONFIG_HOME/Orlenbrook" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
printf '[Options]\nBackup%%20Files=0\nBackup%%20Folder=%s\n' "$work/Documents/Backups" \
  > "$XDG_CONFIG_HOME/Orlenbrook/Keymarsh 2000.conf"

die() { echo "make-screenshots: $*" >&2; exit 1; }
source "$here/../../tests/e2e/waits.sh"
# Gives window $1 the keyboard, lets it draw, and keeps its picture as $2.png.
snap() {
  xdotool windowfocus --sync "$1"
  # Time is the point here: the text cursor, which each key shows, has
  # blinked off by then, so each picture comes out without it.
  sleep 0.6
  import -window "$1" "$shots/$2.png"
  echo "shots/$2.png"
}

cat > "$work/sample.csv" <<'CSV'
Account,User Name,Password,URL,Description
Bank,j.doe,Xw4kTq9p,https://bank.example.com,Current account and savings
Car insurance,JD-20417,mUt7bNe2,https://insure.example.net,Policy renews in May
Library,0042117,4ret7hjk,https://library.example.org,Card number on the back
Mail,jane.doe@example.com,Hq3vRw8a,https://mail.example.com,Personal mail
Phone,jane.doe,p2Lk9sWd,https://phone.example.com,Contract and bills
Shop,janed,Gy6eNb3c,https://shop.example.com,Online shopping
CSV
doc=$work/Documents/Personal.kmd
printf 'my secret words\nmy secret words\n' | "$kmtool" import "$work/sample.csv" "$doc" >/dev/null

# A notification area, without which the safe tray refuses to open its dialog.
trayer --edge bottom --align right --widthtype pixel --width 100 --height 24 >/dev/null 2>&1 &
tray_pid=$!
wait_for_window panel >/dev/null || die "trayer did not start"

cd "$work/Documents"
"$keymarsh" "@$doc" >"$work/keymarsh.log" 2>&1 &
pid=$!

check=$(wait_for_window 'Password Check') || die "no Password Check"
xdotool windowfocus --sync "$check"
xdotool type --delay 20 'my secret words'
snap "$check" password-check
xdotool key Return
wait_window_gone 'Password Check' || die "the document did not open"
main=$(wait_for_window 'Keymarsh 2000') || die "no main window"

xdotool windowfocus --sync "$main"
xdotool type --delay 60 'Ma'
snap "$main" main-window

xdotool key ctrl+e
editor=$(wait_for_window 'Account Editor') || die "no Account Editor"
snap "$editor" account-editor
xdotool key alt+c
wait_window_gone 'Account Editor' || die "the Account Editor stays"

xdotool windowfocus --sync "$main"
xdotool key ctrl+v
grid=$(wait_for_window "$doc") || die "no View All"
snap "$grid" view-all
xdotool key Escape
wait_window_gone "$doc" || die "View All stays"

xdotool windowfocus --sync "$main"
xdotool key alt+o p
options=$(wait_for_window 'Options') || die "no Options"
snap "$options" options-generator
xdotool key ctrl+Tab
snap "$options" options-masking
xdotool key ctrl+Tab
snap "$options" options-backup
xdotool key alt+o
wait_window_gone 'Options' || die "Options stays"

xdotool windowfocus --sync "$main"
xdotool key ctrl+g
change=$(wait_for_window 'Change Password') || die "no Change Password"
xdotool windowfocus --sync "$change"
xdotool type --delay 15 'my secret words'
xdotool key Tab
xdotool type --delay 15 'new words'
xdotool key Tab
xdotool type --delay 15 'new words'
snap "$change" change-password
xdotool key Escape
wait_window_gone 'Change Password' || die "Change Password stays"

xdotool windowfocus --sync "$main"
xdotool key alt+f e
setup=$(wait_for_window 'Page Setup') || die "no Page Setup"
snap "$setup" page-setup
xdotool key Escape
wait_window_hidden 'Page Setup' || die "Page Setup stays"

xdotool windowfocus --sync "$main"
xdotool key alt+h a
about=$(wait_for_window 'About') || die "no About"
snap "$about" about
xdotool key Escape
wait_window_gone 'About' || die "About stays"

xdotool windowfocus --sync "$main"
xdotool key ctrl+t
tray=$(wait_for_window 'Safe Tray') || die "no Safe Tray"
# It stands at 303, 250 as designed, and would run off this short screen.
xdotool windowmove --sync "$tray" 303 200
xdotool windowfocus --sync "$tray"
xdotool type --delay 15 'tray words'
snap "$tray" safe-tray
xdotool key Escape
wait_window_gone 'Safe Tray' || die "Safe Tray stays"

xdotool windowfocus --sync "$main"
xdotool key ctrl+n
wizard=$(wait_for_window 'Create Database Entry Number 1') || die "no wizard"
xdotool windowfocus --sync "$wizard"
xdotool type --delay 15 'Work'
xdotool key Tab
xdotool type --delay 15 'jdoe'
xdotool key Tab
xdotool type --delay 15 'Tr5ob8Ke'
xdotool key Tab
xdotool type --delay 15 'https://intranet.example.com'
xdotool key Tab
xdotool type --delay 15 'Office login'
snap "$wizard" new-document
xdotool key alt+f
wait_window_gone 'Create Database Entry Number 1' || die "the wizard stays"

xdotool windowfocus --sync "$main"
xdotool key ctrl+s
lock=$(wait_for_window 'Set Password') || die "no Set Password"
xdotool windowfocus --sync "$lock"
xdotool type --delay 15 'work words'
xdotool key Tab
xdotool type --delay 15 'work words'
snap "$lock" set-password

kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
