#!/usr/bin/env bash
# Installs the Debian packages that the build, the programs and the tests need, and the npm
# packages that the page carries inside it (page/package.json); only what is missing, and
# silently when nothing is.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

# The page's libraries, as its lock file names them (npm ci: exactly those versions).
page_modules() {
  local page="$root/page"
  [ -f "$page/package-lock.json" ] || return 0  # a copy of the scripts alone
  if [ ! -f "$page/node_modules/.package-lock.json" ] ||
     [ "$page/package-lock.json" -nt "$page/node_modules/.package-lock.json" ]; then
    (cd "$page" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  fi
}

packages=(
  g++ make cmake pkg-config ccache
  libncurses-dev libcli11-dev libsdl2-dev libpng-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev libx11-dev libxtst-dev
  libchafa-dev libsixel-dev libsixel-bin xterm tmux
  libarchive-dev libdsk4-dev zip p7zip-full xz-utils libdsk-utils
  console-data dosfstools mtools xvfb x11-apps x11-xkb-utils xdotool xauth clang libclang-rt-14-dev
  help2man dpkg-dev man-db strace
  emscripten nodejs chromium chromium-driver python3-selenium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# Debian's npm, unless the nodejs installed brings its own.
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -eq 0 ]; then
  page_modules
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# apt's progress is left out; its warnings and errors are shown, but not debconf's note that it
# configures packages after unpacking them (it says so whenever apt-utils is not installed).
quiet_apt() {
  $SUDO apt-get "$@" 2>&1 >/dev/null |
    { grep -v '^debconf: delaying package configuration, since apt-utils is not installed' >&2 || true; }
}
quiet_apt update -qq
quiet_apt install -y -qq --no-install-recommends "${missing[@]}"
page_modules
