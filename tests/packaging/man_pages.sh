#!/usr/bin/env bash
# Each program's --help and its manual page name the same options, and
# --help and --version answer on standard output without a display:
#   man_pages.sh BUILD_DIR PROGRAM...   (paths of the built programs)
set -euo pipefail
build=$(cd "$1" && pwd)
shift
here=$(cd "$(dirname "$0")" && pwd)
version=$(grep -oP '^project\(\S+ VERSION \K[0-9.]+' "$here/../../CMakeLists.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The tags of the OPTIONS section of a page's source, one a line, as typed
# on a command line and in capitals: ".BI @ file" is @FILE, "\-\-help" --help.
page_options() {
  awk '/^\.SH / {inside = ($2 == "OPTIONS"); next}
       inside && tag {sub(/^\.[A-Z]+ /, ""); gsub(/"/, ""); gsub(/ /, ""); gsub(/\\-/, "-"); print toupper($0); tag = 0; next}
       inside && /^\.TP/ {tag = 1}' "$1"
}
# The options --help lists: the first word of each line indented by two.
help_options() { grep -oP '^  \K\S+' <<<"$1" | tr '[:lower:]' '[:upper:]'; }

for program in "$@"; do
  name=$(basename "$program")
  for switch in --help --version; do
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$switch" >"$work/out" 2>"$work/err" \
      || fail "$name $switch exited with $?"
    [[ ! -s "$work/err" ]] || fail "$name $switch wrote to standard error: $(cat "$work/err")"
    [[ -s "$work/out" ]] || fail "$name $switch printed nothing"
  done
  [[ "$(cat "$work/out")" == "$name $version" ]] || fail "$name --version: $(cat "$work/out")"
  help=$(env -u DISPLAY "$program" --help)
  grep -q "^Usage: $name\\b" <<<"$help" || fail "$name --help has no usage line: $help"

  page="$build/packaging/man/$name.1"
  [[ -f "$page" ]] || fail "no manual page $page"
  diff <(help_options "$help" | sort) <(page_options "$page" | sort) \
    || fail "$name: the options of --help (<) and of $name(1) (>) differ"
  # The synopsis names the program's own arguments as --help's usage line does.
  for word in $(grep -oP '^Usage: \S+ \K.*' <<<"$help" | grep -oP '@[A-Z]+' || true); do
    awk '/^\.SH SYNOPSIS/ {s = 1; next} /^\.SH/ {s = 0} s' "$page" | tr -d ' "' | sed 's/\\-/-/g' \
      | grep -qi -- "${word}" || fail "$name(1)'s synopsis lacks $word"
  done
done
echo "man pages: in step with --help for $(for p in "$@"; do basename "$p"; done | paste -sd' ')"
