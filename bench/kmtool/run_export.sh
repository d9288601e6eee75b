#!/usr/bin/env bash
# Wall time of kmtool exporting a 100-account document, medians of RUNS runs
# each, against the process start alone.   run_export.sh BUILD_DIR [RUNS]
set -euo pipefail
kmtool=$(cd "$1" && pwd)/cli/kmtool
runs=${2:-21}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Fields of every-day lengths, some with text beyond ASCII and XML's special characters.
e=$'\xc3\xa9' euro=$'\xe2\x82\xac'
{
  echo 'Account,User Name,Password,URL,Description'
  for i in $(seq -w 1 100); do
    echo "Account $i caf$e,user$i@mail.example,pW-$i-$euro-x9Q&<>,https://site$i.example/login,\"notes on account $i: \"\"kept\"\" since 2003\""
  done
} >"$work/in.csv"
printf 'abcd\nabcd\n' | "$kmtool" import "$work/in.csv" "$work/hundred.kmd"

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

measure() { # label args...
  local label=$1; shift
  echo abcd | "$kmtool" "$@" >/dev/null 2>&1 # warm the file cache
  : >"$work/times"
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(date +%s%N)
    echo abcd | "$kmtool" "$@" >"$work/out" 2>/dev/null
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000)) >>"$work/times"
  done
  median <"$work/times" | awk -v l="$label" -v b="$(stat -c %s "$work/out")" \
    '{printf "%-24s %7.2f ms %7d bytes\n", l, $1/1000, b}'
}

measure "--version (start only)" --version
measure "list" list "$work/hundred.kmd"
measure "export csv" export "$work/hundred.kmd"
measure "export json" export "$work/hundred.kmd" --format json
measure "export keepass-xml" export "$work/hundred.kmd" --format keepass-xml

# The rest of the move, for scale: KeePassXC's import of that export (its key derivation included).
if command -v keepassxc-cli >/dev/null; then
  echo abcd | "$kmtool" export "$work/hundred.kmd" --format keepass-xml >"$work/hundred.xml" 2>/dev/null
  export HOME=$work XDG_CONFIG_HOME=$work/config
  : >"$work/times"
  for n in $(seq "$runs"); do
    t0=$(date +%s%N)
    printf 'pw\npw\n' | keepassxc-cli import -q -p "$work/hundred.xml" "$work/h$n.kdbx" >/dev/null 2>&1
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000)) >>"$work/times"
  done
  median <"$work/times" | awk '{printf "%-24s %7.2f ms\n", "keepassxc-cli import", $1/1000}'
fi
