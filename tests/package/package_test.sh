#!/usr/bin/env bash
# The Debian package of the tree the tests run in: what it holds and declares, every program's
# version, and, run as root on Debian with no diskset package already installed, an install with
# apt that puts the commands on PATH and the manual pages where man finds them, then removal.
#   package_test.sh BUILD_DIR VERSION
set -euo pipefail
build="$1"
version="$2"
commands=(setup wingallery pcdemo mkpicture diskset-install)
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Every program reports the one version set in CMake.
for program in setup wingallery pcdemo mkpicture install; do
  answer="$("$build/bin/$program" --version)"
  [ "$answer" = "$program $version" ] || fail "$program --version says '$answer', not '$program $version'"
done

work="$(mktemp -d "${TMPDIR:-/tmp}/package_test.XXXXXX")"
cleanup() { rm -rf "$work"; }
trap cleanup EXIT

# The package of this tree, made as `--target package` makes it, in a folder of its own.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack could not make the package"; }
deb="$work/diskset_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $deb; cpack made: $(ls "$work")"

contents="$(dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|')"
expected=(/usr/bin/setup /usr/bin/wingallery /usr/bin/pcdemo /usr/bin/mkpicture
  /usr/bin/diskset-install /usr/libexec/diskset/install /usr/libexec/diskset/pcwindow.so
  /usr/share/doc/diskset/README.md /usr/share/doc/diskset/copyright
  /usr/share/doc/diskset/changelog.gz)
for command in "${commands[@]}"; do expected+=("/usr/share/man/man1/$command.1.gz"); done
for path in "${expected[@]}"; do
  grep -qx "$path" <<<"$contents" || fail "the package lacks $path"
done
# A command named install would hide the system's install(1).
if grep -qx "/usr/bin/install" <<<"$contents"; then fail "the package puts install on PATH"; fi

depends="$(dpkg-deb -f "$deb" Depends)"
for library in libsdl2 libncursesw6 libpng16; do
  grep -q "$library" <<<"$depends" || fail "Depends does not name $library: $depends"
done

if [ "$(id -u)" -ne 0 ] || [ ! -f /etc/debian_version ] || ! command -v apt-get >/dev/null; then
  echo "package contents checked; not root on Debian, so the package is not installed"
  exit 0
fi
if dpkg-query -W -f='${Status}' diskset 2>/dev/null | grep -q "ok installed"; then
  echo "package contents checked; a diskset package is installed already and is left alone"
  exit 0
fi

remove() {
  apt-get -o DPkg::Lock::Timeout=600 remove -y -qq diskset >/dev/null 2>&1 || true
  cleanup
}
trap remove EXIT
export DEBIAN_FRONTEND=noninteractive
apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "$deb" \
  >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt could not install the package"; }
[ "$(command -v setup)" = /usr/bin/setup ] || fail "setup is not on PATH as /usr/bin/setup"
answer="$(setup --version)"
[ "$answer" = "setup $version" ] || fail "installed setup --version says '$answer'"
answer="$(diskset-install --version)"
[ "$answer" = "install $version" ] || fail "diskset-install --version says '$answer'"
for command in "${commands[@]}"; do
  man -w "$command" >/dev/null || fail "man -w $command finds no page"
  [ "$(man -w "$command")" = "/usr/share/man/man1/$command.1.gz" ] ||
    fail "man -w $command finds $(man -w "$command"), not the package's page"
done
echo "package installed with apt, its commands and manual pages checked, and removed"
