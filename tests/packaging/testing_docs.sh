#!/usr/bin/env bash
# The examples of docs/testing.md's first code block run as written against
# this build and select what their comments say: "one test" exactly one, "a
# family" more than one, any other at least one. ctest runs them with -N (in a
# copy of the build's test lists, so the log of a ctest running this test is
# left alone); a test binary with --gtest_list_tests.
#   testing_docs.sh BUILD_DIR DOC
set -euo pipefail
export LC_ALL=C.UTF-8
build=$(cd "$1" && pwd)
doc=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && find . -name CTestTestfile.cmake -exec cp --parents {} "$work/" \;)

mapfile -t lines < <(awk '/^```/ { if (open) exit; open = 1; next } open' "$doc")
((${#lines[@]} > 2)) || { echo "FAIL: no examples in $doc" >&2; exit 1; }
failures=0
for line in "${lines[@]}"; do
  command=${line%%#*}
  command=${command%"${command##*[![:space:]]}"}
  comment=
  [[ $line == *#* ]] && comment=${line#*#}
  [[ $command == "cd build" ]] && continue
  case "$command" in
    ctest*) count=$(cd "$work" && eval "$command -N" | sed -n 's/^Total Tests: //p') ;;
    tests/*) count=$(cd "$build" && eval "$command --gtest_list_tests" | grep -c '^  ' || true) ;;
    *)
      echo "FAIL: '$command' is no ctest or test binary line" >&2
      failures=$((failures + 1))
      continue
      ;;
  esac
  case "$comment" in
    *"one test"*) ok=$((count == 1)) want="one" ;;
    *family*) ok=$((count > 1)) want="more than one" ;;
    *) ok=$((count >= 1)) want="at least one" ;;
  esac
  if ((ok)); then
    echo "ok $command: $count"
  else
    echo "FAIL: '$command' selects ${count:-no} tests, not $want" >&2
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
