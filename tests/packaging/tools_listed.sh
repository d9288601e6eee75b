#!/usr/bin/env bash
# Every tool the tests start comes from a package that scripts/bootstrap.sh
# lists (or one such a package depends on directly, or one every Debian has):
# each is found on PATH and its file's owner asked of dpkg -S.
#   tools_listed.sh SOURCE_DIR
set -euo pipefail
export LC_ALL=C.UTF-8
bootstrap=$1/scripts/bootstrap.sh

# The tools the test scripts and test programs start, one a line.
tools=(
  age appstreamcli at-spi-bus-launcher awk clang clang-format cmake cpack ctest cupsd curl dbus-daemon
  dbus-run-session desktop-file-validate dpkg-deb dpkg-query file fish flock gio grim gs
  hardening-check import keepassxc-cli ldd lintian localedef lpadmin lpstat man mcookie newgidmap
  newuidmap nm pdftotext python3 readelf setpriv strace sway swaymsg syncthing timeout trayer tsort
  unshare update-desktop-database update-mime-database wl-paste wtype xauth xclip xdg-mime xdotool
  xprop xvfb-run xwininfo Xvfb zsh
)
# The locales the build makes for the tests come from these files.
files=(/usr/share/i18n/locales/de_DE /usr/share/i18n/charmaps/UTF-8.gz)

mapfile -t listed < <(sed -n '/^\(build\|test\)_packages=(/,/^)/{/^ /p}' "$bootstrap" | tr -d ' ')
((${#listed[@]} > 10)) || { echo "FAIL: no package lists read from $bootstrap" >&2; exit 1; }
declare -A allowed
for p in "${listed[@]}"; do
  allowed[$p]=listed
  for d in $(dpkg-query -W -f='${Depends},${Pre-Depends}' "$p" 2>/dev/null | tr ',|' '\n\n' |
    sed 's/(.*)//; s/:any//; s/ //g'); do
    [[ -n $d && -z ${allowed[$d]:-} ]] && allowed[$d]="a dependency of $p"
  done
done

# The package owning $1 (a path), trying the path, the file it points to and,
# as dpkg may know a file of /usr/bin by its older place, /bin.
owner() {
  local p
  for p in "$1" "$(readlink -f "$1")" "${1/#\/usr\/bin\///bin/}"; do
    dpkg -S "$p" 2>/dev/null | sed -n '1s/:.*//p' | grep . && return 0
  done
  return 1
}

failures=0
check() {
  local what=$1 path=$2 package kind
  if ! package=$(owner "$path"); then
    echo "FAIL: $what ($path) belongs to no package" >&2
    failures=$((failures + 1))
    return
  fi
  kind=$(dpkg-query -W -f='${Essential} ${Priority}' "$package")
  if [[ -z ${allowed[$package]:-} && $kind != "yes "* && $kind != *" required" ]]; then
    echo "FAIL: $what comes from $package, which scripts/bootstrap.sh does not list" >&2
    failures=$((failures + 1))
  fi
}
for tool in "${tools[@]}"; do
  path=$(PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin:/usr/libexec command -v "$tool") || {
    echo "FAIL: no $tool on PATH" >&2
    failures=$((failures + 1))
    continue
  }
  check "$tool" "$path"
done
for f in "${files[@]}"; do check "$f" "$f"; done
((failures == 0)) && echo "every tool of the tests comes from a package bootstrap.sh lists"
exit $((failures > 0))
