#!/usr/bin/env bash
# The programs in German, as a German user starts them: LANG=de_DE.UTF-8 with a
# locale of the test's own (localedef into the work folder, LOCPATH), nothing
# of the system touched. The captions, what a screen reader reads in the
# Password Check and the main window, Qt's own Ja/Nein in a question, the
# help window's and the upgrade tool's captions, and a message of kmtool.
#   german.sh KEYMARSH FIXTURE KEYMARSHHELP KMUPGRADE KMTOOL
set -euo pipefail
keymarsh=$1
fixture=$2
help=$3
upgrade=$4
kmtool=$5

SHOT_PREFIX=german_
source "$(dirname "$0")/common.sh"

bus_pid=
a11y_pid=
other=
take_down() {
  set +e
  for p in $other $pid $a11y_pid $bus_pid; do
    kill "$p" 2>/dev/null
    wait "$p" 2>/dev/null
  done
  pid=
  set -e
}
trap 'take_down; cleanup' EXIT

mkdir -p "$work/locale"
localedef -i de_DE -f UTF-8 "$work/locale/de_DE.UTF-8" 2>"$work/localedef.log" \
  || [[ -d "$work/locale/de_DE.UTF-8" ]] || fail "localedef: $(cat "$work/localedef.log")"
# The program's environment: German, and no LC_ALL over it.
german() { env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LOCPATH="$work/locale" LANG=de_DE.UTF-8 "$@"; }
[[ "$(german locale 2>&1 | grep '^LC_MESSAGES=')" == 'LC_MESSAGES="de_DE.UTF-8"' ]] \
  || fail "the test's German locale does not load: $(german locale 2>&1)"

# kmtool: Qt Core's translator, no display needed.
said=$(german "$kmtool" generate --length 3 2>&1) && fail "kmtool took --length 3"
[[ "$said" == "kmtool: --length erwartet eine Zahl von 4 bis 99"$'\n'"Mehr mit „kmtool generate --help“." ]] \
  || fail "kmtool said: $said"
# Each message whole in German: the parts made apart (a command's arguments,
# a field's name, where a character is) as well.
said=$(german "$kmtool" show "$work/docs/x.kmd" 2>&1) && fail "kmtool show took one argument"
[[ "$said" == "kmtool: show erwartet FILE und ACCOUNT"$'\n'"Mehr mit „kmtool show --help“." ]] \
  || fail "kmtool said: $said"
said=$(german "$kmtool" add "$work/docs/x.kmd" "Neu" --user $'zwei\nZeilen' 2>&1 </dev/null) && fail "kmtool took a line break"
[[ "$said" == "kmtool: das Feld Benutzername enthält einen Zeilenumbruch"$'\n'"Mehr mit „kmtool add --help“." ]] \
  || fail "kmtool said: $said"
odd=$work/docs/$'a\x02b.kmd'
"$fixture" write "$odd" "open sesame" 2 || fail "fixture not written"
said=$(printf 'open sesame\n' | german "$kmtool" export --format keepass-xml "$odd" 2>&1 >/dev/null) \
  && fail "kmtool exported a control character"
[[ "$said" == "kmtool: der Dateiname „a<U+0002>b.kmd“ enthält das Steuerzeichen U+0002, das KeePass-XML nicht"\
" aufnehmen kann; es wurde nichts geschrieben" ]] || fail "kmtool said: $said"
said=$(german "$kmtool" list --bogus 2>&1) && fail "kmtool took --bogus"
[[ "$said" == "kmtool: unbekannte Option „--bogus“"$'\n'"Mehr mit „kmtool list --help“." ]] \
  || fail "kmtool said: $said"

start_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

walker=$(dirname "$0")/a11y_walk.py
# Prints what a screen reader reads in the window captioned $1, one control a line.
read_out() {
  local out
  out=$(/usr/bin/python3 "$walker" "$1" 2>&1) || {
    echo "$out" >&2
    fail "window '$1' as a screen reader reads it"
  }
  echo "$out"
}
# Fails unless the reading $1 of window $2 has the line $3.
expect_line() {
  grep -qxF "$3" <<<"$1" || {
    echo "$1" >&2
    fail "'$2' has no $3"
  }
}

doc=$work/docs/three.kmd
"$fixture" write "$doc" 'open sesame' 3 || fail "fixture not written"
german "$keymarsh" "@$doc" >"$work/keymarsh.log" 2>&1 &
pid=$!
check=$(wait_for_window 'Passwortprüfung') || fail "no Passwortprüfung: $(xdotool search --name . getwindowname %@ 2>/dev/null)"
shot password_check
reading=$(read_out 'Passwortprüfung')
expect_line "$reading" 'Passwortprüfung' "password text 'Dokumentpasswort'"
expect_line "$reading" 'Passwortprüfung' "push button 'Abbrechen'"
xdotool windowfocus --sync "$check"
xdotool type --delay 20 'open sesame'
xdotool key Return
wait_window_gone 'Passwortprüfung' || fail "Passwortprüfung still open"
main=$(wait_for_window 'Keymarsh 2000') || fail "no main window"
shot main
reading=$(read_out 'Keymarsh 2000')
expect_line "$reading" 'Keymarsh 2000' "push button 'Passwort kopieren'"
expect_line "$reading" 'Keymarsh 2000' "text 'Benutzername oder Kennung'"

# Datei > Schließen asks, with Qt's own German buttons.
menu_item "$main" alt+d i
wait_for_window 'Bestätigen' >/dev/null || fail "Schließen asked nothing"
shot close_question
reading=$(read_out 'Bestätigen')
expect_line "$reading" 'Bestätigen' "push button 'Ja'"
expect_line "$reading" 'Bestätigen' "push button 'Nein'"
xdotool key Escape
wait_window_gone 'Bestätigen' || fail "the question stays open"
menu_item "$main" alt+d b
await_end "Keymarsh did not end by Datei > Beenden"

german "$help" >"$work/help.log" 2>&1 &
other=$!
wait_for_window 'Keymarsh 2000 Hilfe - .*' >/dev/null || fail "no German help window"
shot help
kill "$other"
wait "$other" 2>/dev/null || true
other=

german "$upgrade" >"$work/upgrade.log" 2>&1 &
other=$!
wait_for_window 'Auf Keymarsh 2000 V 4.4 aktualisieren' >/dev/null || fail "no German upgrade window"
shot upgrade
