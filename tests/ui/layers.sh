#!/usr/bin/env bash
# The layer check fails on each kind of fault in a small tree of its own, and
# passes on the real window code.
#   layers.sh CHECKER UI_FOLDER
set -uo pipefail
checker=$1
real=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# tree NAME FILE=INCLUDED... : a tree in which each FILE includes INCLUDED
# ("-" for nothing); every file named is made.
tree() {
  local root="$work/$1"
  shift
  local pair file included
  for pair in "$@"; do
    file=${pair%%=*}
    included=${pair#*=}
    mkdir -p "$root/$(dirname "$file")"
    touch "$root/$file"
    [[ $included == - ]] || echo "#include \"$included\"" >>"$root/$file"
  done
  echo "$root"
}

# expect NAME ROOT STATUS EXPECTED_OUTPUT
expect() {
  local out status
  out=$("$checker" "$2" 2>&1)
  status=$?
  if [[ $status -ne $3 || $out != "$4" ]]; then
    printf 'FAIL %s: status %s, output:\n%s\nexpected status %s, output:\n%s\n' "$1" "$status" "$out" "$3" "$4"
    failures=$((failures + 1))
  else
    echo "ok $1"
  fi
}

expect "the real tree" "$real" 0 "layers hold"

expect "families on common, the frame on top" "$(tree good common/A.h=- common/B.cpp=common/A.h \
  documents/D.h=common/A.h editing/E.cpp=common/A.h frame/F.cpp=documents/D.h main.cpp=frame/F.h frame/F.h=-)" \
  0 "layers hold"

expect "a family includes another family" "$(tree family common/A.h=- documents/D.h=common/A.h \
  editing/E.cpp=documents/D.h)" 1 \
  "editing/E.cpp: the family editing includes documents/D.h; a family includes only common and itself
layer faults: 1"

expect "a family includes the frame" "$(tree upward frame/F.h=- tray/T.cpp=frame/F.h)" 1 \
  "tray/T.cpp: the family tray includes frame/F.h; a family includes only common and itself
layer faults: 1"

expect "a cycle between folders" "$(tree cycle common/A.h=frame/F.h frame/F.h=common/A.h)" 1 \
  "common/A.h: common includes frame/F.h; common includes only common
include cycle between folders: common frame
layer faults: 2"

expect "a header by its bare name" "$(tree bare common/A.h=- lookup/L.cpp=A.h)" 1 \
  "lookup/L.cpp: \"A.h\" names no folder
layer faults: 1"

expect "a header that is not there" "$(tree missing lookup/L.cpp=common/Gone.h)" 1 \
  "lookup/L.cpp: \"common/Gone.h\" is no header of the window code
layer faults: 1"

exit $((failures > 0))
