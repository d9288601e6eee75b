#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and nothing else.
# Idempotent: when everything is present it changes nothing and touches no network.
set -euo pipefail

packages=(
  qt6-base-dev libqt6svg6 libgl-dev libxcb-damage0-dev cmake ninja-build g++ clang libgtest-dev libbenchmark-dev
  fonts-dejavu-core fonts-dejavu-extra fonts-liberation xvfb xauth xdotool x11-utils xclip imagemagick poppler-utils
  clang-format dbus dbus-x11 trayer cups cups-client printer-driver-cups-pdf keepassxc
  at-spi2-core python3-pyatspi
  zsh
  fish
  appstream desktop-file-utils dpkg-dev file groff-base libglib2.0-bin man-db shared-mime-info util-linux xdg-utils
  lintian devscripts sway wtype wl-clipboard grim qt6-wayland
)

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
