#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, only those missing.
set -euo pipefail
packages=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  libcairo2-dev libsdl2-dev libjpeg62-turbo-dev libsqlite3-dev sqlite3
  libfontconfig-dev libfreetype-dev fonts-dejavu-core fonts-dejavu-extra
  libharfbuzz-dev libfribidi-dev libunibreak-dev libpango1.0-dev fonts-droid-fallback fonts-noto-color-emoji
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev xvfb xauth x11-utils xdotool xclip openbox poppler-utils imagemagick
  cups-daemon cups-client libcups2-dev
  python3 clang-format-14)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
