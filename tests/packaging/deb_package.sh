#!/usr/bin/env bash
# The Debian package: cpack -G DEB from the build tree, then its file list, its
# control fields and dependencies, and the programs unpacked into a scratch
# root (dpkg -x) running from there.   deb_package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# cpack installs the build tree too: it takes its turn with the other installs.
flock "$build/.install.lock" cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 \
  || fail "cpack: $(cat "$work/cpack.log")"
debs=("$work"/out/*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || fail "cpack made ${debs[*]}"
deb=${debs[0]}
[[ $(basename "$deb") == keymarsh_*_"$(dpkg --print-architecture)".deb ]] || fail "package file $(basename "$deb")"

# The layout under /usr, every file owned by root, programs (and kmtool's
# clipboard helper) 0755, data 0644.
dpkg-deb -c "$deb" >"$work/contents"
diff <(awk '$1 !~ /^d/ {print $6}' "$work/contents" | sed 's|^\./usr/||' | LC_ALL=C sort) "$here/layout.txt" \
  || fail "the package's files differ from layout.txt (< packaged, > expected)"
awk '$2 != "root/root" {print; bad=1} END {exit bad}' "$work/contents" || fail "files not owned by root"
awk '$1 ~ /^d/ {next}
     $6 ~ /\/usr\/bin\/|\/kmtool-clip$/ && $1 != "-rwxr-xr-x" {print; bad=1}
     $6 !~ /\/usr\/bin\/|\/kmtool-clip$/ && $1 != "-rw-r--r--" {print; bad=1} END {exit bad}' "$work/contents" \
  || fail "file modes above"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == keymarsh ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$("$build/cli/kmtool" --version | cut -d' ' -f2)" ]] || fail "Version: $(field Version)"
[[ $(field Architecture) == "$(dpkg --print-architecture)" ]] || fail "Architecture: $(field Architecture)"
[[ -n $(field Maintainer) && -n $(field Description) ]] || fail "no Maintainer or Description"
# The libraries the programs link, found by dpkg-shlibdeps, each with a
# version; and the SVG plug-in, which no program links.
depends=$(field Depends)
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6; do
  grep -Eq "(^|, )${package//+/\\+} \(>= [0-9][^)]*\)(,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done
grep -Eq '(^|, )libqt6svg6(,|$)' <<<"$depends" || fail "Depends lacks libqt6svg6: $depends"

# Unpacked into a scratch root, the programs find every library and run.
dpkg -x "$deb" "$work/root"
for program in "$work"/root/usr/bin/* "$work"/root/usr/lib/keymarsh/kmtool-clip; do
  missing=$(ldd "$program" | grep 'not found' || true)
  [[ -z "$missing" ]] || fail "$(basename "$program"): $missing"
done
version=$("$work/root/usr/bin/kmtool" --version) || fail "kmtool --version from the package"
[[ "$version" == "kmtool $(field Version)" ]] || fail "kmtool --version: $version"
printf 'pkg words\npkg words\n' >"$work/words"
printf 'Account,User Name,Password,URL,Description\nMail,me,pw,https://mail.example.com,\n' >"$work/in.csv"
"$work/root/usr/bin/kmtool" import "$work/in.csv" "$work/x.kmd" <"$work/words" 2>/dev/null || fail "kmtool import"
[[ $(printf 'pkg words\n' | "$work/root/usr/bin/kmtool" list "$work/x.kmd") == Mail ]] || fail "kmtool list"
echo "deb package: ok ($(basename "$deb"), $(stat -c %s "$deb") bytes)"
