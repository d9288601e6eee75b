#!/usr/bin/env bash
# The Debian package as a distribution makes it: an upstream tarball from the
# repository (git archive, the tree as checked out), unpacked, and
# dpkg-buildpackage -us -uc on it, which runs the unit tests. Then what lintian
# says of the .dsc, the .changes and the .deb, the package's file list, its
# control fields and dependencies, and the programs unpacked into a scratch
# root (dpkg -x) running from there. The source and binary packages stay in
# OUT_DIR for the autopkgtest and the second build.
#   deb_package.sh SOURCE_DIR OUT_DIR
set -euo pipefail
source=$(cd "$1" && pwd)
out=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# BUILD_TESTING=OFF, as a packager without the test tools configures: no test
# library looked for, no test configured.
cmake -S "$source" -B "$work/notests" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >"$work/cmake.log" 2>&1 \
  || fail "cmake: $(cat "$work/cmake.log")"
! grep -Eq '^(GTest|GTEST|benchmark|Qt6Test)[A-Za-z_]*:' "$work/notests/CMakeCache.txt" \
  || fail "BUILD_TESTING=OFF looked for a test library: $(grep -E '^(GTest|GTEST|benchmark|Qt6Test)' "$work/notests/CMakeCache.txt")"
[[ ! -e "$work/notests/tests" && ! -e "$work/notests/CTestTestfile.cmake" ]] || fail "BUILD_TESTING=OFF configured tests"

version=$(grep -oP '^project\(\S+ VERSION \K[0-9.]+' "$source/CMakeLists.txt")
debian_version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
[[ "$debian_version" == "$version"-* ]] || fail "debian/changelog's $debian_version is not of $version"
arch=$(dpkg --print-architecture)

# Tracked files as they stand, committed or not (stash create makes no
# commit, and fails, on a clean tree: then HEAD).
rm -rf "$out"
mkdir -p "$out"
tree=$(git -C "$source" stash create || true)
git -C "$source" archive --prefix="keymarsh-$version/" -o "$out/keymarsh_$version.orig.tar.gz" "${tree:-HEAD}"
tar -xzf "$out/keymarsh_$version.orig.tar.gz" -C "$out"
# With the unit tests, whatever the caller's DEB_BUILD_OPTIONS say.
(cd "$out/keymarsh-$version" && env -u DEB_BUILD_OPTIONS dpkg-buildpackage -us -uc -j"$(nproc)") >"$out/build.log" 2>&1 \
  || fail "dpkg-buildpackage: $(tail -n 60 "$out/build.log")"
# Its unit tests ran.
grep -Eq '^100% tests passed, 0 tests failed out of [1-9][0-9]*$' "$out/build.log" \
  || fail "dh_auto_test ran no tests: $(grep -A3 'dh_auto_test' "$out/build.log")"

dsc=$out/keymarsh_$debian_version.dsc
changes=$out/keymarsh_${debian_version}_$arch.changes
deb=$out/keymarsh_${debian_version}_$arch.deb
for f in "$dsc" "$changes" "$deb" "$out/keymarsh_$debian_version.debian.tar.xz"; do
  [[ -f "$f" ]] || fail "dpkg-buildpackage made no $(basename "$f"): $(ls "$out")"
done
grep -qx 'Format: 3.0 (quilt)' "$dsc" || fail "source format: $(grep '^Format' "$dsc")"
grep -q " keymarsh_$version.orig.tar.gz$" "$dsc" || fail "the .dsc names no keymarsh_$version.orig.tar.gz"

# A reviewer's first look: nothing at all from lintian, with --pedantic, its
# information and experimental tags; the overrides each say why.
lintian --pedantic -I -E "$dsc" "$changes" "$deb" >"$work/lintian.log" 2>&1 \
  || fail "lintian: $(cat "$work/lintian.log")"
grep -v '^running with root privileges is not recommended!$' "$work/lintian.log" >"$work/lintian.tags" || true
[[ ! -s "$work/lintian.tags" ]] || fail "lintian: $(cat "$work/lintian.tags")"

# The layout under /usr: the install tree's without the upgrade tool, which
# would replace files the package manager owns, and with Debian's changelog
# and lintian's overrides (each with its reason).
# Every file owned by root, programs (and kmtool's clipboard helper) 0755,
# data 0644.
dpkg-deb -c "$deb" >"$work/contents"
diff <(awk '$1 !~ /^d/ {print $6}' "$work/contents" | sed 's|^\./usr/||' | LC_ALL=C sort) \
  <( (grep -v -e '^bin/kmupgrade$' -e '^share/man/man1/kmupgrade\.1\.gz$' "$here/layout.txt"
     echo share/doc/keymarsh/changelog.Debian.gz
     echo share/lintian/overrides/keymarsh) | LC_ALL=C sort) \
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

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == keymarsh ]] || fail "Package: $(field Package)"
# One version: the project's, in the package (with its Debian revision),
# every program and the AppStream record.
[[ $(field Version) == "$debian_version" ]] || fail "Version: $(field Version)"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture: $(field Architecture)"
[[ $(field Maintainer) == 'Keymarsh 2000 developers <keymarsh@orlenbrook.org>' ]] || fail "Maintainer: $(field Maintainer)"
[[ -n $(field Description) ]] || fail "no Description"
# The libraries the programs link, found by dpkg-shlibdeps, each with a
# version; and the SVG plug-in, which no program links.
depends=$(field Depends)
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6; do
  grep -Eq "(^|, )${package//+/\\+} \(>= [0-9][^)]*\)(,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done
grep -Eq '(^|, )libqt6svg6(,|$)' <<<"$depends" || fail "Depends lacks libqt6svg6: $depends"
for package in qt6-wayland bash-completion; do
  grep -Eq "(^|, )$package(,|$)" <<<"$(field Recommends)" || fail "Recommends lacks $package: $(field Recommends)"
done
[[ $(field Homepage) == https://* ]] || fail "Homepage: $(field Homepage)"

# Unpacked into a scratch root, the programs find every library and run,
# built with the hardening Debian asks for (lintian judges the checked
# functions: hardening-check also counts a program whose every call was
# proven safe as unprotected).
dpkg -x "$deb" "$work/root"
for program in "$work"/root/usr/bin/* "$work"/root/usr/libexec/keymarsh/kmtool-clip; do
  missing=$(ldd "$program" | grep 'not found' || true)
  [[ -z "$missing" ]] || fail "$(basename "$program"): $missing"
  hardening=$(hardening-check "$program" || true)
  for property in 'Position Independent Executable' 'Stack protected' 'Read-only relocations' 'Immediate binding'; do
    grep -qx " $property: yes" <<<"$hardening" || fail "$(basename "$program"): $hardening"
  done
done
for program in Keymarsh KeymarshHelp kmtool; do
  got=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/root/usr/bin/$program" --version) \
    || fail "$program --version from the package"
  [[ "$got" == "$program $version" ]] || fail "$program --version: $got"
done
release=$(grep -oP '<release version="\K[^"]+' "$work/root/usr/share/metainfo/org.orlenbrook.keymarsh.metainfo.xml")
[[ "$release" == "$version" ]] || fail "the AppStream release is $release"
# Keymarsh(1) points only to pages the package has.
! zgrep -q 'kmupgrade' "$work/root/usr/share/man/man1/Keymarsh.1.gz" || fail "Keymarsh(1) names kmupgrade"
# Debian's own places for the licence and the changelogs, which name this version.
cmp "$source/debian/copyright" "$work/root/usr/share/doc/keymarsh/copyright" || fail "copyright is not debian/copyright"
zcat "$work/root/usr/share/doc/keymarsh/changelog.Debian.gz" | head -n1 | grep -qF "keymarsh ($debian_version)" \
  || fail "the Debian changelog's first entry is not $debian_version"
zcat "$work/root/usr/share/doc/keymarsh/changelog.gz" | head -n1 | grep -qF "keymarsh ($version)" \
  || fail "the changelog's first entry is not $version"
printf 'pkg words\npkg words\n' >"$work/words"
printf 'Account,User Name,Password,URL,Description\nMail,me,pw,https://mail.example.com,\n' >"$work/in.csv"
"$work/root/usr/bin/kmtool" import "$work/in.csv" "$work/x.kmd" <"$work/words" 2>/dev/null || fail "kmtool import"
[[ $(printf 'pkg words\n' | "$work/root/usr/bin/kmtool" list "$work/x.kmd") == Mail ]] || fail "kmtool list"
# kmtool finds its clipboard helper where the package put it.
grep -qF '../libexec/keymarsh/kmtool-clip' "$work/root/usr/bin/kmtool" || fail "kmtool looks for its helper elsewhere"
echo "deb package: ok ($(basename "$deb"), $(stat -c %s "$deb") bytes)"
