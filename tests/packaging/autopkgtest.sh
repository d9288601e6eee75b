#!/usr/bin/env bash
# debian/tests on this machine (the null testbed): autopkgtest installs the
# package packaging.Deb built into /usr, runs each test against it and
# reports. The package is purged again unless it was installed before.
# Installing into /usr takes root; an ordinary user's run reports the test
# as skipped (77).
#   autopkgtest.sh OUT_DIR
set -euo pipefail
out=$(cd "$1" && pwd)
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
if [[ $(id -u) -ne 0 ]]; then
  echo "autopkgtest installs the package into /usr, which takes root: not run as $(id -un)"
  exit 77
fi
debs=("$out"/keymarsh_*.deb)
dscs=("$out"/keymarsh_*.dsc)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" && ${#dscs[@]} -eq 1 && -f "${dscs[0]}" ]] \
  || fail "no package from packaging.Deb in $out"

status=$(dpkg-query -W -f='${Status}' keymarsh 2>/dev/null || true)
work=$(mktemp -d)
trap 'rm -rf "$work"; [[ "$status" == "install ok installed" ]] || dpkg --purge keymarsh >/dev/null 2>&1 || true' EXIT
rc=0
autopkgtest --output-dir "$work/results" "${debs[0]}" "${dscs[0]}" -- null >"$work/log" 2>&1 || rc=$?
[[ $rc -eq 0 ]] || fail "autopkgtest exited $rc: $(tail -n 60 "$work/log")"
# Each of debian/tests/control's tests ran and passed.
expected=$(grep -oP '^Tests: \K.*' "$out"/keymarsh-*/debian/tests/control | tr ' ,' '\n\n' | grep . | sort)
got=$(awk '$2 == "PASS" {print $1}' "$work/results/summary" | sort)
[[ "$got" == "$expected" ]] || fail "passed: $got; expected: $expected; $(cat "$work/results/summary")"
echo "autopkgtest: ok ($(wc -l <"$work/results/summary") tests)"
