#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Colvane need. Installs nothing
# when every package is present already.
set -euo pipefail

packages=(
  build-essential g++ cmake pkg-config file
  clang-14 libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-qpa-plugins qt6-translations-l10n
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ipafont-gothic
  libx11-dev xvfb xauth xdotool xclip
  desktop-file-utils appstream
  libgumbo-dev libcli11-dev nlohmann-json3-dev lintian
  qt6ct openbox imagemagick
  libxcb1-dev dbus python3-dbus python3-gi weston qt6-wayland wl-clipboard
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
