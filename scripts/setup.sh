#!/usr/bin/env bash
# Installs every Debian package Quillmark needs to build, run and test; skips what is present.
# Works as root or through sudo; safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache lld pkg-config git python3 libxcb1-dev
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
  libsqlite3-dev libsodium-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev nlohmann-json3-dev libfmt-dev
  ntfs-3g attr fuse3 dosfstools fusefat xvfb xauth fonts-wqy-microhei clang-format help2man
  # a real window manager and screenshots, to look at how the windows stack and open
  openbox imagemagick
  zip unzip rsync samba samba-vfs-modules smbclient
  dpkg-dev file lintian desktop-file-utils appstream librsvg2-bin openbox
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: run as root or install sudo" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
echo "setup: installing ${missing[*]}" >&2
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
