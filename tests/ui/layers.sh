#!/usr/bin/env bash
# The layer check fails on each kind of fault in a small tree of its own, and
# passes on the real window code.
#   layers.sh CHECKER ROOT
set -uo pipefail
checker=$1
real=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# tree NAME FILE=INCLUDED... : a tree in which each FILE includes INCLUDED
# ("-" for nothing, "<x" for an angled include); every file named is made.
tree() {
  local root="$work/$1"
  shift
  local pair file included
  for pair in "$@"; do
    file=${pair%%=*}
    included=${pair#*=}
    mkdir -p "$root/$(dirname "$file")"
    touch "$root/$file"
    case $included in
    -) ;;
    \<*) echo "#include $included>" >>"$root/$file" ;;
    *) echo "#include \"$included\"" >>"$root/$file" ;;
    esac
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

expect "families on common, the frame on top, the layers below" "$(tree good ui/common/A.h=- \
  ui/common/B.cpp=common/A.h ui/documents/D.h=common/A.h ui/editing/E.cpp=common/A.h \
  ui/frame/F.cpp=documents/D.h ui/main.cpp=frame/F.h ui/frame/F.h=- ui/lookup/L.cpp=core/C.h \
  ui/tray/T.cpp=settings/S.h core/C.h=- core/C.cpp=core/C.h settings/S.h=- settings/S.cpp=\<settings/S.h \
  ui/about/Q.cpp=\<QtCore/QString)" \
  0 "layers hold"

expect "a family includes another family" "$(tree family ui/common/A.h=- ui/documents/D.h=common/A.h \
  ui/editing/E.cpp=documents/D.h)" 1 \
  "ui/editing/E.cpp: the family editing includes documents/D.h; a family includes only common and itself
layer faults: 1"

expect "a family includes another family with <>" "$(tree angled ui/common/A.h=- ui/documents/D.h=common/A.h \
  ui/editing/E.cpp=\<documents/D.h)" 1 \
  "ui/editing/E.cpp: the family editing includes documents/D.h; a family includes only common and itself
layer faults: 1"

expect "a family includes the frame" "$(tree upward ui/frame/F.h=- ui/tray/T.cpp=frame/F.h)" 1 \
  "ui/tray/T.cpp: the family tray includes frame/F.h; a family includes only common and itself
layer faults: 1"

expect "a cycle between folders" "$(tree cycle ui/common/A.h=frame/F.h ui/frame/F.h=common/A.h)" 1 \
  "ui/common/A.h: common includes frame/F.h; common includes only common
include cycle between folders of ui: common frame
layer faults: 2"

expect "a header by its bare name" "$(tree bare ui/common/A.h=- ui/lookup/L.cpp=A.h core/C.h=- \
  ui/tray/T.cpp=C.h)" 1 \
  "ui/lookup/L.cpp: \"A.h\" names no folder
ui/tray/T.cpp: \"C.h\" names no folder
layer faults: 2"

expect "a header that is not there" "$(tree missing ui/lookup/L.cpp=common/Gone.h)" 1 \
  "ui/lookup/L.cpp: \"common/Gone.h\" is no header of the window code
layer faults: 1"

expect "the core reaches up" "$(tree core-up ui/common/A.h=- core/C.cpp=common/A.h core/D.cpp=\<ui/common/A.h \
  settings/S.h=- core/E.cpp=settings/S.h core/F.cpp=C2.h core/C2.h=-)" 1 \
  "core/C.cpp: core includes common/A.h; core includes only core
core/D.cpp: core includes ui/common/A.h; core includes only core
core/E.cpp: core includes settings/S.h; core includes only core
core/F.cpp: \"C2.h\" names no folder
layer faults: 4"

expect "the settings reach elsewhere" "$(tree settings-up core/C.h=- settings/S.cpp=core/C.h cli/K.h=- \
  settings/T.cpp=\<cli/K.h)" 1 \
  "settings/S.cpp: settings includes core/C.h; settings includes only settings
settings/T.cpp: settings includes cli/K.h; settings includes only settings
layer faults: 2"

expect "the window code includes kmtool's" "$(tree ui-cli cli/K.h=- ui/lookup/L.cpp=cli/K.h)" 1 \
  "ui/lookup/L.cpp: the window code includes cli/K.h; it includes only itself, core, settings and i18n
layer faults: 1"

exit $((failures > 0))
