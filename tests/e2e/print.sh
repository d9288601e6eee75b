#!/usr/bin/env bash
# Printing on a real print system: a CUPS scheduler of the test's own, with
# its configuration, spool, logs and socket in the work folder, found through
# CUPS_SERVER, so the machine's scheduler is never touched and no root is
# needed. Its one queue, on the cups-pdf page description, is the default and
# writes each job to a file; the scheduler keeps each job's document. Then
# Keymarsh opens a document of 60 accounts under Xvfb, Ctrl+P, and the print
# dialog is accepted: the queue's output has two pages, and the document the
# program sent (read with pdftotext) holds the title, the file line and the
# headings on each page and every account, user name and password once, in
# order. After the "Password" box of Page Setup is cleared, a second print
# holds no password. Last, with the queue gone, Ctrl+P shows the no-printer
# error. KM_E2E_SHOTS=folder keeps screenshots and the printed pages as
# pictures.
#   print.sh KEYMARSH FIXTURE [BUILD_DIR]
# With BUILD_DIR, the keeper printing is an installed one that kmupgrade has
# just replaced: the build is installed into a prefix of its own, KEYMARSH is
# laid beside it as the upgrade package, the installed kmupgrade replaces the
# installed keeper, and that one prints the first job (and only that).
set -euo pipefail
keymarsh=$1
fixture=$2
upgrade_build=${3:-}

SHOT_PREFIX=print_
source "$(dirname "$0")/common.sh"

queue=keymarsh_e2e_print
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
cupsd=/usr/sbin/cupsd
lpadmin=/usr/sbin/lpadmin
cups=$work/cups
spool=$cups/spool
out=$cups/out
scheduler_pid=
bus_pid=
a11y_pid=
e_acute=$'\xc3\xa9'
lig_ff=$'\xef\xac\x80' lig_fi=$'\xef\xac\x81' lig_fl=$'\xef\xac\x82' lig_ffi=$'\xef\xac\x83' lig_ffl=$'\xef\xac\x84'

take_down() {
  set +e
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  pid=
  for p in $a11y_pid $bus_pid $scheduler_pid; do
    kill "$p" 2>/dev/null
    wait "$p" 2>/dev/null
  done
  set -e
}
trap 'take_down; cleanup' EXIT

[[ -x "$cupsd" ]] || fail "no $cupsd (Debian cups-daemon)"
[[ -f "$ppd" ]] || fail "no $ppd (Debian printer-driver-cups-pdf)"

# Run by root, the scheduler runs its filters as lp: they must reach the spool.
chmod 0711 "$work"
mkdir -p "$cups"/{etc,spool,tmp,cache,state,log,out}
chmod 0755 "$cups"
chmod 0777 "$out"
chmod 1777 "$cups/tmp"
export CUPS_SERVER=$cups/socket
cat >"$cups/cupsd.conf" <<END
Listen $CUPS_SERVER
LogLevel warn
WebInterface No
Browsing No
BrowseLocalProtocols none
DefaultShared No
PreserveJobFiles Yes
PreserveJobHistory Yes
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
<Location />
  Order allow,deny
  Allow all
</Location>
END
cat >"$cups/cups-files.conf" <<END
ServerRoot $cups/etc
RequestRoot $spool
TempDir $cups/tmp
CacheDir $cups/cache
StateDir $cups/state
ErrorLog $cups/log/error_log
AccessLog $cups/log/access_log
PageLog $cups/log/page_log
FileDevice Yes
END
"$cupsd" -f -c "$cups/cupsd.conf" -s "$cups/cups-files.conf" >"$cups/log/cupsd.out" 2>&1 &
scheduler_pid=$!
scheduler_up() { grep -qx 'scheduler is running' <<<"$(lpstat -r 2>/dev/null)"; }
# Up, or ended without coming up.
up_or_ended() { scheduler_up || ! kill -0 "$scheduler_pid" 2>/dev/null; }
wait_until 10 "the scheduler" up_or_ended || true
scheduler_up || fail "cupsd did not start: $(cat "$cups/log/cupsd.out" "$cups/log/error_log" 2>/dev/null)"
# lpadmin warns that page descriptions (drivers) are on their way out.
"$lpadmin" -p "$queue" -v "file://$out/jobs" -E -P "$ppd" 2>"$cups/log/lpadmin" ||
  fail "lpadmin could not add $queue: $(cat "$cups/log/lpadmin")"
"$lpadmin" -d "$queue" || fail "lpadmin could not make $queue the default"

# "ffl" and "fi" in its name: the file line always meets the font's ligatures.
doc=$work/docs/offline_profile.kmd
"$fixture" write "$doc" "open sesame" 60 || fail "fixture not written"

# The newest job of any queue, 0 when none.
newest_job() { lpstat -W all -o 2>/dev/null | awk '{print $1}' | sed 's/.*-//' | sort -n | tail -n1 | grep . || echo 0; }
# The newest completed job of the queue, 0 when none.
last_job() {
  lpstat -W completed -o "$queue" 2>/dev/null | awk '{print $1}' | sed "s/^$queue-//" | sort -n | tail -n1 | grep . ||
    echo 0
}
job_after() { (($(last_job) > $1)); }
# Waits for a job newer than $1 to complete and prints its id.
await_job() { wait_until 40 "a job after $1 to complete" job_after "$1" && last_job; }
# Ctrl+P in main window $1, the print dialog accepted; the job's id in $job.
print_document() {
  local before dialog
  before=$(last_job)
  xdotool windowfocus --sync "$1"
  xdotool key ctrl+p
  dialog=$(wait_for_window 'Print') || fail "Ctrl+P showed no print dialog"
  shot "dialog_$2"
  xdotool windowfocus --sync "$dialog"
  xdotool key Return
  wait_window_gone 'Print' || fail "the print dialog stays open"
  job=$(await_job "$before") || fail "no job of $queue completed: $(lpstat -o "$queue" 2>&1)"
  # The file device writes each job over the one before.
  mv "$out/jobs" "$out/job_$job.ps" || fail "job $job wrote nothing to $out/jobs"
}
# The page n of text $1 (pages end with a form feed).
page() { awk -v RS='\f' -v n="$2" 'NR == n' <<<"$1"; }

# Checks job $1: two pages, and its document's text; $2 is "with" or
# "without" passwords.
check_job() {
  local id=$1 printed control document text heading p one expected
  # What the queue printed: PostScript, as the cups-pdf page description takes it.
  printed=$out/job_$id.ps
  [[ "$(grep -ac '^%%Page: ' "$printed")" == 2 ]] || fail "job $id: $(grep -a '^%%Pages:' "$printed")"
  if [[ -n "${KM_E2E_SHOTS:-}" ]]; then
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r100 \
      -sOutputFile="$KM_E2E_SHOTS/${SHOT_PREFIX}job_$2_page-%d.png" "$printed" >/dev/null 2>&1
  fi
  # The job's attributes reach the disk a moment after it completed, and on a
  # busy machine the control file can be there before its last attributes.
  control=$spool/c$(printf '%05d' "$id")
  wait_until 20 "job $id's title on disk" grep -qaF "Print $doc" "$control" 2>/dev/null || true
  grep -qaF "Print $doc" "$control" || fail "job $id is not titled 'Print $doc'"
  document=$spool/d$(printf '%05d' "$id")-001
  [[ -f "$document" ]] || fail "the scheduler kept no document for job $id"
  # The font joins "fi", "fl" and "ff" into one glyph, which pdftotext gives
  # as a ligature character (U+FB00 to U+FB04): the work folder's random name
  # holds such a pair now and then, and its file line would not match.
  text=$(pdftotext -layout "$document" - | sed "s/$lig_ff/ff/g; s/$lig_fi/fi/g; s/$lig_fl/fl/g; s/$lig_ffi/ffi/g; s/$lig_ffl/ffl/g") ||
    fail "pdftotext cannot read job $id"
  [[ "$(printf '%s' "$text" | tr -cd '\f' | wc -c)" == 2 ]] || fail "job $id's document has not two pages"
  if [[ "$2" == with ]]; then
    heading='Account +User Name +Password *$'
  else
    heading='Account +User Name *$'
  fi
  for p in 1 2; do
    # A here-string, not a pipe: grep -q stops at its match, and under pipefail
    # a writer still writing then dies of SIGPIPE and fails the check.
    one=$(page "$text" "$p")
    grep -q '^ *Keymarsh 2000 *$' <<<"$one" || fail "job $id page $p: no title"
    grep -qE "^ *File : $doc *\$" <<<"$one" || fail "job $id page $p: no file line"
    grep -qE "^ *$heading" <<<"$one" || fail "job $id page $p: no headings '$heading'"
  done
  [[ "$(page "$text" 1 | grep -cE 'Account [0-9]{3}')" == 41 ]] || fail "job $id: page 1 holds not 41 rows"
  expected=$(printf 'Account %03d\n' $(seq 60))
  [[ "$(grep -oE 'Account [0-9]{3}' <<<"$text")" == "$expected" ]] || fail "job $id: accounts not once each in order"
  expected=$(printf 'user%03d\n' $(seq 60))
  [[ "$(grep -oE 'user[0-9]{3}' <<<"$text")" == "$expected" ]] || fail "job $id: user names not once each in order"
  if [[ "$2" == with ]]; then
    # The fixture's passwords end in e-acute, which pdftotext gives as UTF-8.
    expected=$(printf "pass%03d$e_acute\n" $(seq 60))
    [[ "$(grep -oE "pass[0-9]{3}$e_acute" <<<"$text")" == "$expected" ]] || fail "job $id: passwords not once each in order"
  else
    ! grep -qiE 'pass[0-9]|password' <<<"$text" || fail "job $id: a password is on paper"
  fi
}

# Installs $upgrade_build, upgrades the installed keeper with kmupgrade from a
# package of $keymarsh, and makes the upgraded keeper the one to start.
upgrade_installed_keeper() {
  local prefix=$work/prefix package=$work/package form box tool
  "$(dirname "$0")/../packaging/install_into.sh" "$upgrade_build" "$prefix" || fail "cannot install $upgrade_build"
  # The installed program is the older one; kmupgrade refuses a program as old as its package.
  touch -d @1000000000 "$prefix/bin/Keymarsh"
  mkdir -p "$package"
  cp "$keymarsh" "$package/file1.dat"
  printf 'help data' >"$package/file2.dat"
  # The package is read from the folder kmupgrade runs in; it offers its own folder to upgrade.
  (cd "$package" && exec "$prefix/bin/kmupgrade") >"$work/kmupgrade.log" 2>&1 &
  tool=$!
  form=$(wait_for_window 'Upgrade to Keymarsh 2000 V 4\.4') || fail "kmupgrade showed no window"
  shot upgrade
  xdotool windowfocus --sync "$form"
  xdotool key alt+u
  box=$(wait_for_window 'Confirm') || fail "kmupgrade showed no box after Upgrade Now"
  shot upgraded
  xdotool windowfocus --sync "$box"
  xdotool key Return
  wait_gone "$tool" || fail "kmupgrade did not end"
  wait "$tool" || fail "kmupgrade ended with $?: $(cat "$work/kmupgrade.log")"
  cmp -s "$package/file1.dat" "$prefix/bin/Keymarsh" || fail "kmupgrade did not replace $prefix/bin/Keymarsh"
  [[ -f "$prefix/bin/Keymarsh.ex_" ]] || fail "kmupgrade kept no Keymarsh.ex_"
  installed_prefix=$prefix
  keymarsh=$prefix/bin/Keymarsh
}
installed_prefix=
[[ -n "$upgrade_build" ]] && upgrade_installed_keeper

# The keeper is not dumpable, so only root may read its /proc maps: the
# dynamic loader's own log says what it loaded.
LD_DEBUG=files LD_DEBUG_OUTPUT="$work/ld" "$keymarsh" "@$doc" > "$work/keymarsh.log" 2>&1 &
pid=$!
main=$(unlock 'open sesame')

print_document "$main" with
check_job "$job" with
if [[ -n "$upgrade_build" ]]; then
  # The upgraded program printed with nothing of the install but itself.
  started=$(tr '\0' '\n' <"/proc/$pid/cmdline" | head -n1)
  [[ "$started" == "$keymarsh" ]] || fail "the keeper that printed is $started"
  from_prefix=$(grep -o "file=$installed_prefix/[^ ]*" "$work/ld.$pid" | sort -u || true)
  [[ -z "$from_prefix" ]] || fail "the keeper loaded from the install: $from_prefix"
  quit_by_file_menu "$main"
  echo "print after kmupgrade: the upgraded keeper printed two pages with their heads on its own scheduler's queue"
  exit 0
fi

# Page Setup: clear the "Password" box (the third row, at y 112), then OK.
menu_item "$main" alt+f e
# The standing dialog keeps its window while hidden: only a visible one counts.
setup=$(wait_for_window 'Page Setup') || fail "File > Page Setup showed no dialog"
shot page_setup
xdotool mousemove --window "$setup" 12 120 click 1
shot page_setup_cleared
xdotool mousemove --window "$setup" 60 268 click 1
wait_window_hidden 'Page Setup' || fail "OK did not close Page Setup"

print_document "$main" without
check_job "$job" without
quit_by_file_menu "$main"
grep -q '^Print%20URL=0$' "$conf" || fail "the cleared box was not stored as 'Print URL'"

# No queue at all: the general error box, and nothing printed.
"$lpadmin" -x "$queue"
before=$(newest_job)
[[ -z "$(lpstat -e 2>/dev/null)" ]] || fail "a queue is left: $(lpstat -e)"
# The box's text is read through the accessibility bus: a session bus of the
# test's own with the AT-SPI bus on it, and Keymarsh with accessibility on.
start_accessibility_bus
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$keymarsh" "@$doc" > "$work/keymarsh2.log" 2>&1 &
pid=$!
main=$(unlock 'open sesame')
xdotool windowfocus --sync "$main"
xdotool key ctrl+p
texts=$(/usr/bin/python3 "$(dirname "$0")/read_alert.py" 'Keymarsh 2000') ||
  fail "Ctrl+P without a printer showed no box captioned 'Keymarsh 2000'"
[[ "$texts" == 'There is no default printer currently selected.' ]] || fail "the box reads '$texts'"
box=$(xdotool search --onlyvisible --name '^Keymarsh 2000$' 2>/dev/null | grep -vx "$main" | head -n1) ||
  fail "the box has no window"
shot no_printer
xdotool windowfocus --sync "$box"
xdotool key Return
_box_shown() { xdotool search --onlyvisible --name '^Keymarsh 2000$' 2>/dev/null | grep -qvx "$main"; }
_box_gone() { ! _box_shown; }
wait_until 3 "the box to close" _box_gone || true
xdotool search --name '^Print$' >/dev/null 2>&1 && fail "a print dialog opened without a printer"
quit_by_file_menu "$main"
[[ "$(newest_job)" == "$before" ]] || fail "a job was printed without a queue"
echo "print: two pages with their heads on its own scheduler's queue, no password when its box is cleared, the no-printer error without a queue"
