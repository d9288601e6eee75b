#!/usr/bin/env bash
# A .kmd file opened the way a file manager opens it: the build installed into
# a prefix, the desktop's databases built from it, then `gio open` on a
# document whose path has blanks. The installed keeper must start with the
# file as one "@" argument and show the Password Check for it; the right
# password opens it. Started from the menu, without a file, it gets "@" alone,
# which it ignores. KM_E2E_SHOTS=folder keeps screenshots.
set -euo pipefail
build=$(realpath "$1")

SHOT_PREFIX=open_from_file_manager_
source "$(dirname "$0")/common.sh"

prefix=$work/prefix
"$(dirname "$0")/../packaging/install_into.sh" "$build" "$prefix" || fail "install"
export XDG_DATA_DIRS="$prefix/share" XDG_DATA_HOME="$work/data" XDG_CONFIG_DIRS="$work/config-dirs"
export PATH="$prefix/bin:$PATH"
unset XDG_CURRENT_DESKTOP
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_DIRS"
update-mime-database "$prefix/share/mime"
update-desktop-database "$prefix/share/applications"

doc="$work/docs/My Passwords.kmd"
printf 'Account,User Name,Password,URL,Description\nMail,me,secret,https://mail.example.com,\n' >"$work/in.csv"
printf 'open me\nopen me\n' | kmtool import "$work/in.csv" "$doc" 2>/dev/null || fail "document not written"

gio open "$doc" >"$work/gio.log" 2>&1 || fail "gio open: $(cat "$work/gio.log")"
check=$(wait_for_window 'Password Check') || fail "no Password Check after gio open"
pid=$(xdotool getwindowpid "$check")
# The keeper keeps its secrets out of core dumps, which gives its /proc entry to
# root: only root may read its exe link. Its first argument names the program.
mapfile -d '' argv <"/proc/$pid/cmdline"
started=${argv[0]}
[[ "$started" == /* ]] || started=$(command -v "$started")
[[ "$started" == "$prefix/bin/Keymarsh" ]] || fail "started $started"
[[ ${#argv[@]} -eq 2 && "${argv[1]}" == "@$doc" ]] || fail "arguments: $(printf '[%s] ' "${argv[@]}")"

main=$(unlock 'open me')
shot opened
# A file that did not open would have kept the Password Check and shown an error.
[[ $(xdotool search --name '^Keymarsh 2000$' | wc -l) -eq 1 ]] || fail "an error box beside the main window"

# Quits through the File menu of main window $1 and waits for $pid to end.
quit() {
  menu_item "$1" alt+f x
  wait_gone "$pid" || fail "Keymarsh did not quit"
  pid=
}
quit "$main"

gio launch "$prefix/share/applications/org.orlenbrook.Keymarsh.desktop" >"$work/gio.log" 2>&1 \
  || fail "gio launch: $(cat "$work/gio.log")"
main=$(wait_for_window 'Keymarsh 2000') || fail "no main window from the menu entry"
pid=$(xdotool getwindowpid "$main")
mapfile -d '' argv <"/proc/$pid/cmdline"
[[ ${#argv[@]} -eq 2 && "${argv[1]}" == "@" ]] || fail "menu start arguments: $(printf '[%s] ' "${argv[@]}")"
# Its start-up has run once the File menu opens: a Password Check would be up by then.
xdotool windowfocus --sync "$main"
xdotool key alt+f
menu=$(wait_for_menu) || true
xdotool search --name '^Password Check$' >/dev/null 2>&1 && fail "a Password Check without a file"
[[ -n "$menu" ]] || fail "Alt+F opened no File menu"
shot menu_start
xdotool key x
wait_gone "$pid" || fail "Keymarsh did not quit"
pid=
echo "open from file manager: ok"
