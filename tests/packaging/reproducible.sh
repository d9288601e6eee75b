#!/usr/bin/env bash
# The same source package built a second time, as reproducible-builds.org
# varies a build: another and longer folder, a clock a year and a month
# ahead, another time zone, locale, umask, user name, home and number of
# jobs, and without the tests (nocheck must not change the package). Every
# .deb must be the same bytes as packaging.Deb's; diffoscope says where not.
#   reproducible.sh OUT_DIR
set -euo pipefail
out=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
dscs=("$out"/keymarsh_*.dsc)
[[ ${#dscs[@]} -eq 1 && -f "${dscs[0]}" ]] || fail "no source package from packaging.Deb in $out"
first=("$out"/*.deb)

# No blank in it: dpkg-buildflags' -ffile-prefix-map, which keeps the folder
# out of the debugging data, cannot hold one, nor can a build daemon's.
second="$work/a-longer/path-to-build-in"
mkdir -p "$second" "$work/home"
dpkg-source --no-check -x "${dscs[0]}" "$second/src" >"$work/unpack.log" 2>&1 || fail "dpkg-source -x: $(cat "$work/unpack.log")"
(
  cd "$second/src"
  umask 0002
  export TZ=Pacific/Kiritimati LANG=fr_CH.UTF-8 LC_ALL=fr_CH.UTF-8 LANGUAGE=fr HOME=$work/home
  export USER=reprotest LOGNAME=reprotest DEB_BUILD_OPTIONS="nocheck parallel=3"
  # Files keep their own times (NO_FAKE_STAT), so ninja still sees what is new.
  NO_FAKE_STAT=1 faketime -f '+398d' dpkg-buildpackage -us -uc -b
) >"$work/build.log" 2>&1 || fail "second build: $(tail -n 40 "$work/build.log")"

[[ ${#first[@]} -ge 1 && -f "${first[0]}" ]] || fail "no .deb from the first build"
differ=()
for deb in "${first[@]}"; do
  name=$(basename "$deb")
  [[ -f "$second/$name" ]] || fail "the second build made no $name: $(ls "$second")"
  if ! cmp -s "$deb" "$second/$name"; then
    differ+=("$name")
    diffoscope --text - "$deb" "$second/$name" >>"$work/diff" 2>&1 || true
  fi
done
[[ ${#differ[@]} -eq 0 ]] || fail "${differ[*]} differ between the builds: $(head -n 300 "$work/diff")"
[[ $(cd "$second" && ls ./*.deb | wc -l) -eq ${#first[@]} ]] || fail "the builds made other packages: $(ls "$second")"
echo "reproducible: ok ($(cd "$out" && echo *.deb))"
