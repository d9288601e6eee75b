#!/usr/bin/env bash
# The Debian package as a packager makes it: a tree of its own configured with
# BUILD_TESTING=OFF (no GoogleTest, Google Benchmark or test tool), built, and
# cpack -G DEB. Then its file list, its control fields and dependencies, what
# lintian says of it, and the programs unpacked into a scratch root (dpkg -x)
# running from there.
#   deb_package.sh SOURCE_DIR
set -euo pipefail
source=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

build=$work/build
cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >"$work/cmake.log" 2>&1 \
  || fail "cmake: $(cat "$work/cmake.log")"
! grep -Eq '^(GTest|GTEST|benchmark|Qt6Test)[A-Za-z_]*:' "$build/CMakeCache.txt" \
  || fail "BUILD_TESTING=OFF looked for a test library: $(grep -E '^(GTest|GTEST|benchmark|Qt6Test)' "$build/CMakeCache.txt")"
cmake --build "$build" >"$work/build.log" 2>&1 || fail "build: $(tail -n 30 "$work/build.log")"
[[ ! -e "$build/tests" && ! -e "$build/CTestTestfile.cmake" ]] || fail "BUILD_TESTING=OFF built tests"
(cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 || fail "cpack: $(cat "$work/cpack.log")"
debs=("$work"/out/*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || fail "cpack made ${debs[*]}"
deb=${debs[0]}
[[ $(basename "$deb") == keymarsh_*_"$(dpkg --print-architecture)".deb ]] || fail "package file $(basename "$deb")"

# The layout under /usr: the install tree's without the upgrade tool, which
# would replace files the package manager owns. Every file owned by root,
# programs (and kmtool's clipboard helper) 0755, data 0644.
dpkg-deb -c "$deb" >"$work/contents"
diff <(awk '$1 !~ /^d/ {print $6}' "$work/contents" | sed 's|^\./usr/||' | LC_ALL=C sort) \
  <(grep -v '^bin/kmupgrade$' "$here/layout.txt" | grep -v '^share/man/man1/kmupgrade\.1\.gz$') \
  || fail "the package's files differ from layout.txt (< packaged, > expected)"
awk '$2 != "root/root" {print; bad=1} END {exit bad}' "$work/contents" || fail "files not owned by root"
awk '$1 ~ /^d/ {next}
     $6 ~ /\/usr\/bin\/|\/kmtool-clip$/ && $1 != "-rwxr-xr-x" {print; bad=1}
     $6 !~ /\/usr\/bin\/|\/kmtool-clip$/ && $1 != "-rw-r--r--" {print; bad=1} END {exit bad}' "$work/contents" \
  || fail "file modes above"

# No maintainer scripts: the caches are refreshed by the triggers of the
# packages that own them, and there is no shared library to register.
dpkg-deb --ctrl-tarfile "$deb" | tar -t >"$work/control-files"
grep -Eq '(^|/)(pre|post)(inst|rm)$' "$work/control-files" && fail "maintainer scripts: $(cat "$work/control-files")"

# A reviewer's first look: nothing at all from lintian, also with --pedantic
# (its information tags too).
lintian --pedantic --display-info "$deb" >"$work/lintian.log" 2>&1 \
  || fail "lintian: $(cat "$work/lintian.log")"
grep -v '^running with root privileges is not recommended!$' "$work/lintian.log" >"$work/lintian.tags" || true
[[ ! -s "$work/lintian.tags" ]] || fail "lintian: $(cat "$work/lintian.tags")"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == keymarsh ]] || fail "Package: $(field Package)"
# One version: the project's, in the package, every program and the AppStream record.
[[ $(field Version) == "$(grep -oP '^project\(\S+ VERSION \K[0-9.]+' "$here/../../CMakeLists.txt")" ]] \
  || fail "Version: $(field Version)"
[[ $(field Architecture) == "$(dpkg --print-architecture)" ]] || fail "Architecture: $(field Architecture)"
[[ -n $(field Maintainer) && -n $(field Description) ]] || fail "no Maintainer or Description"
# The libraries the programs link, found by dpkg-shlibdeps, each with a
# version; and the SVG plug-in, which no program links.
depends=$(field Depends)
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6; do
  grep -Eq "(^|, )${package//+/\\+} \(>= [0-9][^)]*\)(,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done
grep -Eq '(^|, )libqt6svg6(,|$)' <<<"$depends" || fail "Depends lacks libqt6svg6: $depends"
grep -Eq '(^|, )qt6-wayland(,|$)' <<<"$(field Recommends)" || fail "Recommends lacks qt6-wayland: $(field Recommends)"
[[ $(field Homepage) == https://* ]] || fail "Homepage: $(field Homepage)"

# Unpacked into a scratch root, the programs find every library and run,
# built with the hardening Debian asks for (lintian judges the checked
# functions: hardening-check also counts a program whose every call was
# proven safe as unprotected).
dpkg -x "$deb" "$work/root"
for program in "$work"/root/usr/bin/* "$work"/root/usr/lib/keymarsh/kmtool-clip; do
  missing=$(ldd "$program" | grep 'not found' || true)
  [[ -z "$missing" ]] || fail "$(basename "$program"): $missing"
  hardening=$(hardening-check "$program" || true)
  for property in 'Position Independent Executable' 'Stack protected' 'Read-only relocations' 'Immediate binding'; do
    grep -qx " $property: yes" <<<"$hardening" || fail "$(basename "$program"): $hardening"
  done
done
for program in Keymarsh KeymarshHelp kmtool; do
  version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/root/usr/bin/$program" --version) \
    || fail "$program --version from the package"
  [[ "$version" == "$program $(field Version)" ]] || fail "$program --version: $version"
done
release=$(grep -oP '<release version="\K[^"]+' "$work/root/usr/share/metainfo/org.orlenbrook.Keymarsh.metainfo.xml")
[[ "$release" == "$(field Version)" ]] || fail "the AppStream release is $release"
# Debian's own places for the licence and the changelog, which names this version.
grep -qx 'License: GPL-3.0-or-later' "$work/root/usr/share/doc/keymarsh/copyright" || fail "copyright has no licence"
zcat "$work/root/usr/share/doc/keymarsh/changelog.gz" | head -n1 | grep -qF "keymarsh ($(field Version))" \
  || fail "the changelog's first entry is not $(field Version)"
printf 'pkg words\npkg words\n' >"$work/words"
printf 'Account,User Name,Password,URL,Description\nMail,me,pw,https://mail.example.com,\n' >"$work/in.csv"
"$work/root/usr/bin/kmtool" import "$work/in.csv" "$work/x.kmd" <"$work/words" 2>/dev/null || fail "kmtool import"
[[ $(printf 'pkg words\n' | "$work/root/usr/bin/kmtool" list "$work/x.kmd") == Mail ]] || fail "kmtool list"
echo "deb package: ok ($(basename "$deb"), $(stat -c %s "$deb") bytes)"
