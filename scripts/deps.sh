#!/usr/bin/env bash
# Installs the Debian packages that the build, the programs and the tests need; only what is
# missing, and silently when nothing is.
set -euo pipefail

packages=(
  g++ make cmake pkg-config ccache
  libncurses-dev libcli11-dev libsdl2-dev libpng-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev libx11-dev
  libchafa-dev libsixel-dev libsixel-bin xterm
  console-data dosfstools mtools xvfb x11-apps xdotool xauth clang libclang-rt-14-dev
  help2man dpkg-dev man-db
  emscripten chromium chromium-driver python3-selenium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
