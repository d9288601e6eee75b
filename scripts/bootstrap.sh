#!/usr/bin/env bash
# Installs the Debian packages that are missing, and nothing else.
#   scripts/bootstrap.sh          what building and running the keeper need (./run.sh)
#   scripts/bootstrap.sh --test   that and the parts the tests start (./test.sh)
# Idempotent: when everything is present it changes nothing and touches no network.
# One package a line, in order, so that additions merge.
set -euo pipefail

build_packages=(
  cmake
  fonts-dejavu-core
  fonts-dejavu-extra
  g++
  libgl-dev
  libqt6svg6
  libsodium-dev
  libxcb-xfixes0-dev
  libxcb1-dev
  libzxcvbn-dev
  ninja-build
  pkgconf
  qt6-base-dev
  qt6-l10n-tools
  qt6-tools-dev
  qt6-translations-l10n
  xdg-utils
)

test_packages=(
  age
  appstream
  at-spi2-core
  autopkgtest
  clang
  clang-format
  cups
  cups-client
  curl
  dbus
  dbus-x11
  debhelper
  desktop-file-utils
  devscripts
  diffoscope-minimal
  dpkg-dev
  faketime
  file
  fish
  fonts-liberation
  ghostscript
  git
  grim
  groff-base
  imagemagick
  keepassxc
  libbenchmark-dev
  libc-l10n
  libglib2.0-bin
  libgtest-dev
  libxcb-damage0-dev
  libxcb-xtest0-dev
  lintian
  locales
  man-db
  orca
  poppler-utils
  printer-driver-cups-pdf
  python3
  python3-pyatspi
  qt6-wayland
  shared-mime-info
  strace
  sway
  syncthing
  trayer
  uidmap
  util-linux
  wl-clipboard
  wtype
  x11-utils
  xauth
  xclip
  xdotool
  xvfb
  zsh
)

packages=("${build_packages[@]}")
case "${1:-}" in
  --test) packages+=("${test_packages[@]}") ;;
  "") ;;
  *)
    echo "usage: scripts/bootstrap.sh [--test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

[[ ${#missing[@]} -eq 0 ]] && exit 0

line="apt-get install -y --no-install-recommends ${missing[*]}"
if [[ $(id -u) -ne 0 ]]; then
  echo "bootstrap: missing packages: ${missing[*]}" >&2
  echo "bootstrap: run as root:  apt-get update && $line" >&2
  exit 1
fi

echo "bootstrap: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update
$line
