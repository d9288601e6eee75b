#!/usr/bin/env bash
# The format check in a copy of the tree without .git, as a release tarball
# unpacks: a badly formatted file that git never saw fails it, and is the only
# file named; one in a build tree is left alone; a tree without C++ files fails
# it loudly instead of passing on nothing.
#   format_without_git.sh SOURCE_DIR
set -euo pipefail
export LC_ALL=C.UTF-8
source=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# expect NAME TREE STATUS STANDARD_ERROR
expect() {
  local status=0
  "$2/scripts/check-format.sh" >"$work/out" 2>"$work/err" || status=$?
  [[ $status == "$3" ]] || fail "$1: status $status, not $3; stderr: $(cat "$work/err")"
  [[ "$(cat "$work/err")" == "$4" ]] || fail "$1: stderr '$(cat "$work/err")', not '$4'"
  echo "ok $1"
}

tree=$work/tree
mkdir "$tree"
tar -C "$source" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$tree" -xf -
[[ ! -e $tree/.git ]] || fail "the copy has a .git"
mkdir -p "$tree/core/planted" "$tree/out"
printf 'int  planted( ){return 1;}\n' >"$tree/core/planted/Planted.cpp"
# A build tree's generated files are not the project's to format.
touch "$tree/out/CMakeCache.txt"
printf 'int  generated( ){return 1;}\n' >"$tree/out/Generated.cpp"
expect "a planted file outside git" "$tree" 1 "not formatted: core/planted/Planted.cpp"

empty=$work/empty
mkdir -p "$empty/scripts"
cp "$source/scripts/check-format.sh" "$empty/scripts/"
cp "$source/.clang-format" "$empty/"
expect "no C++ file at all" "$empty" 1 "check-format: no .cpp or .h file found under $empty"
