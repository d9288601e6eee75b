#!/usr/bin/env bash
# The real kmupgrade under Xvfb, killed by strace at one file step of its upgrade
# (each rename, each step of its journal, the deletions at the end), then run
# again as usual: the second run must end with the new program and help in
# place, the old ones kept, the program runnable, and nothing left over.
# KMUPGRADE_KILLS=<name,...> runs only those cases.
set -euo pipefail
# The English windows are found by their titles and measured; the German ones
# are the German test's.
export LC_ALL=C.UTF-8
unset LANGUAGE

if [[ "${1:-}" != --inside ]]; then
  program=$(realpath "$1")
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  timeout -k 5 280 "$(dirname "$0")/../support/own_xvfb.sh" 1024x768x24 "$0" --inside "$program" "$work"
  exit $?
fi

program=$2
work=$3
# No session bus: a bus started for the tool would outlive it under strace -f.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus XDG_RUNTIME_DIR=$work

fail() { echo "kmupgrade_kills: $case: $*" >&2; exit 1; }
source "$(dirname "$0")/../e2e/waits.sh"
window() { timeout 15 xdotool search --sync --onlyvisible --name "$1" | head -1; }

# Types the folder and presses "Upgrade Now" in the window of the run started last.
upgrade() {
  local form
  form=$(window '^Upgrade to Keymarsh 2000 V 4\.4$') || fail "the window did not appear"
  xdotool windowfocus --sync "$form"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 2 "$inst"
  xdotool key alt+u
}


# setup: standard (program and help), earlier (also copies kept by an earlier
# upgrade), nohelp (the program alone).
prepare() {
  rm -rf "$inst" "$pkg"
  mkdir -p "$inst" "$pkg"
  printf 'old program' >"$inst/Keymarsh"; chmod 755 "$inst/Keymarsh"
  [[ $1 != nohelp ]] && printf 'old help' >"$inst/HelpContents.hcs"
  if [[ $1 == earlier ]]; then
    printf 'older program' >"$inst/Keymarsh.ex_"; chmod 755 "$inst/Keymarsh.ex_"
    printf 'older help' >"$inst/HelpContents.hc_"
  fi
  touch -d @1000000000 "$inst"/*
  printf 'new program' >"$pkg/file1.dat"
  printf 'new help' >"$pkg/file2.dat"
}

# name | setup | what the killed call names (the paths, in the folder) | strace options;
# {F} is the install folder.
cases=(
  "help copy|standard|file2.dat.kmupgrade|-P {F}/file2.dat.kmupgrade -e trace=write -e inject=write:signal=KILL:when=1"
  "journal write|standard|journal.kmupgrade|-P {F}/journal.kmupgrade -e trace=write -e inject=write:signal=KILL:when=1"
  "journal fsync|standard|journal.kmupgrade|-P {F}/journal.kmupgrade -e trace=fsync -e inject=fsync:signal=KILL:when=1"
  "journal close|standard|journal.kmupgrade|-P {F}/journal.kmupgrade -e trace=close -e inject=close:signal=KILL:when=1"
  "folder fsync|standard|{F}>|-P {F} -e trace=fsync -e inject=fsync:signal=KILL:when=1"
  "rename 1|standard|Keymarsh Keymarsh.ex_|-e trace=renameat2 -e inject=renameat2:signal=KILL:when=1"
  "rename 2|standard|file1.dat.kmupgrade Keymarsh|-e trace=renameat2 -e inject=renameat2:signal=KILL:when=2"
  "rename 3|standard|HelpContents.hcs HelpContents.hc_|-e trace=renameat2 -e inject=renameat2:signal=KILL:when=3"
  "rename 4|standard|file2.dat.kmupgrade HelpContents.hcs|-e trace=renameat2 -e inject=renameat2:signal=KILL:when=4"
  "journal delete|standard|journal.kmupgrade|-P {F}/journal.kmupgrade -e trace=unlink -e inject=unlink:signal=KILL:when=1"
  "no help, rename 2|nohelp|file1.dat.kmupgrade Keymarsh|-e trace=renameat2 -e inject=renameat2:signal=KILL:when=2"
  "no help, rename 3|nohelp|file2.dat.kmupgrade HelpContents.hcs|-e trace=renameat2 -e inject=renameat2:signal=KILL:when=3"
  "earlier, rename 1|earlier|Keymarsh.ex_ Keymarsh.ex_.kmupgrade|-e trace=renameat2 -e inject=renameat2:signal=KILL:when=1"
  "earlier, rename 2|earlier|HelpContents.hc_ HelpContents.hc_.kmupgrade|-e trace=renameat2 -e inject=renameat2:signal=KILL:when=2"
  "earlier, rename 3|earlier|Keymarsh Keymarsh.ex_|-e trace=renameat2 -e inject=renameat2:signal=KILL:when=3"
  "earlier, rename 4|earlier|file1.dat.kmupgrade Keymarsh|-e trace=renameat2 -e inject=renameat2:signal=KILL:when=4"
  "earlier, rename 5|earlier|HelpContents.hcs HelpContents.hc_|-e trace=renameat2 -e inject=renameat2:signal=KILL:when=5"
  "earlier, rename 6|earlier|file2.dat.kmupgrade HelpContents.hcs|-e trace=renameat2 -e inject=renameat2:signal=KILL:when=6"
  "earlier, delete 1|earlier|Keymarsh.ex_.kmupgrade|-e trace=unlink -e inject=unlink:signal=KILL:when=1"
  "earlier, delete 2|earlier|HelpContents.hc_.kmupgrade|-e trace=unlink -e inject=unlink:signal=KILL:when=2"
  # The first deletion fails, and the restore that follows is killed at each of its renames.
  "restore 1|earlier|HelpContents.hcs file2.dat.kmupgrade|-e trace=unlink,renameat2 -e inject=unlink:error=EIO:when=1 -e inject=renameat2:signal=KILL:when=7"
  "restore 2|earlier|HelpContents.hc_ HelpContents.hcs|-e trace=unlink,renameat2 -e inject=unlink:error=EIO:when=1 -e inject=renameat2:signal=KILL:when=8"
  "restore 3|earlier|Keymarsh file1.dat.kmupgrade|-e trace=unlink,renameat2 -e inject=unlink:error=EIO:when=1 -e inject=renameat2:signal=KILL:when=9"
  "restore 4|earlier|Keymarsh.ex_ Keymarsh|-e trace=unlink,renameat2 -e inject=unlink:error=EIO:when=1 -e inject=renameat2:signal=KILL:when=10"
  "restore 5|earlier|HelpContents.hc_.kmupgrade HelpContents.hc_|-e trace=unlink,renameat2 -e inject=unlink:error=EIO:when=1 -e inject=renameat2:signal=KILL:when=11"
  "restore 6|earlier|Keymarsh.ex_.kmupgrade Keymarsh.ex_|-e trace=unlink,renameat2 -e inject=unlink:error=EIO:when=1 -e inject=renameat2:signal=KILL:when=12"
)

inst=$work/inst pkg=$work/pkg
ran=0
for entry in "${cases[@]}"; do
  IFS='|' read -r case setup names options <<<"$entry"
  [[ -n "${KMUPGRADE_KILLS:-}" && ",$KMUPGRADE_KILLS," != *",$case,"* ]] && continue
  prepare "$setup"
  cd "$pkg"

  # The killed run.
  read -ra args <<<"${options//\{F\}/$inst}"
  # (The shell's own report of the kill goes nowhere.)
  rm -f "$work/status"
  (strace -qq -y -o "$work/trace" "${args[@]}" "$program" 2>"$work/stderr" || echo $? >"$work/status") 2>/dev/null &
  app=$!
  upgrade
  wait_gone "$app" 10 || { kill "$app"; fail "the run was not killed"; }
  wait "$app"
  status=$(cat "$work/status" 2>/dev/null || echo 0)
  [[ $status == 137 ]] || fail "the run ended with $status, not killed: $(cat "$work/stderr")"
  killed=$(grep -E '= \?$' "$work/trace" | tail -1)
  for name in ${names//\{F\}/$inst}; do
    [[ $name == *'>' ]] && want="<$name" || want="$inst/$name"
    [[ "$killed" == *"$want"* ]] || fail "killed in '$killed', not at '$names'"
  done

  # The next run, as the user starts it.
  "$program" 2>"$work/stderr" &
  app=$!
  upgrade
  box=$(window '^(Confirm|Warning|kmupgrade)$') || fail "no message after the second run"
  title=$(xdotool getwindowname "$box")
  [[ "$title" == Confirm ]] || fail "the second run showed '$title', not the confirmation"
  xdotool windowfocus --sync "$box"
  xdotool key Return
  wait_gone "$app" 10 || { kill "$app"; fail "the second run did not end"; }
  wait "$app" || fail "the second run ended with $?"

  expect() { [[ "$(cat "$inst/$1" 2>/dev/null)" == "$2" ]] || fail "$1 holds '$(cat "$inst/$1" 2>/dev/null)', not '$2'"; }
  expect Keymarsh 'new program'
  expect Keymarsh.ex_ 'old program'
  want="HelpContents.hc_ HelpContents.hcs Keymarsh Keymarsh.ex_ "
  if [[ $setup == nohelp ]]; then
    want="HelpContents.hcs Keymarsh Keymarsh.ex_ "
  else
    expect HelpContents.hc_ 'old help'
  fi
  expect HelpContents.hcs 'new help'
  mode=$(stat -c %a "$inst/Keymarsh")
  [[ $mode == 755 ]] || fail "the new program has mode $mode"
  listing=$(ls -A "$inst" | tr '\n' ' ')
  [[ "$listing" == "$want" ]] || fail "folder holds: $listing"
  ran=$((ran + 1))
done
[[ $ran -gt 0 ]] || { case=all; fail "no case ran"; }
echo "kmupgrade_kills: $ran kill points, each finished by the next run"
