#!/usr/bin/env bash
# The Debian package of the tree the tests run in: what it holds and declares, every program's
# version, and, run as root on Debian with no diskset package already installed, an install with
# apt that puts the commands on PATH and the manual pages where man finds them, then removal.
# The package's README speaks to its users (no build folders), it ships the sample disk set, and
# its copyright file states the licences in Debian's machine-readable form.
#   package_test.sh BUILD_DIR VERSION SOURCE_DIR
set -euo pipefail
build="$1"
version="$2"
source_dir="$3"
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
  /usr/share/doc/diskset/changelog.gz
  /usr/share/diskset/examples/DISK1/DISK.DSK /usr/share/diskset/examples/DISK1/SETUP.15
  /usr/share/diskset/examples/DISK1/CONFIG.QMB /usr/share/diskset/examples/DISK2/DISK.DSK
  /usr/share/diskset/examples/DISK1/SAVE/)
for command in "${commands[@]}"; do expected+=("/usr/share/man/man1/$command.1.gz"); done
for path in "${expected[@]}"; do
  grep -qx "$path" <<<"$contents" || fail "the package lacks $path"
done
# A command named install would hide the system's install(1).
if grep -qx "/usr/bin/install" <<<"$contents"; then fail "the package puts install on PATH"; fi

# The files of the package as it would install them.
tree="$work/tree"
dpkg-deb -x "$deb" "$tree"
# The installer's wrapper names the command as it was called.
answer="$("$tree/usr/bin/diskset-install" --version)"
[ "$answer" = "diskset-install $version" ] ||
  fail "diskset-install --version says '$answer', not 'diskset-install $version'"
said="$("$tree/usr/bin/diskset-install" --no-such-option 2>&1)" && fail "a bad option was taken"
grep -q "^diskset-install: .*(diskset-install --help lists the options)" <<<"$said" ||
  fail "diskset-install's error does not name it: $said"
grep -q "^Usage: diskset-install" <<<"$("$tree/usr/bin/diskset-install" --help)" ||
  fail "diskset-install --help does not name it"
# The installed README is for people using the programs: no build folders, and it shows where
# the sample disks are.
readme="$tree/usr/share/doc/diskset/README.md"
if grep -nE '(^|[^a-z-])build(-release)?/|scripts/|cmake' "$readme"; then
  fail "the installed README speaks of building"
fi
grep -q "/usr/share/diskset/examples" "$readme" || fail "the README does not say where the sample disks are"
# The copyright file in the machine-readable form: a Format line, MIT for our files, and each
# licence named by a Files paragraph given in a stand-alone License paragraph; the MIT text is
# the one of LICENSE.
copyright="$tree/usr/share/doc/diskset/copyright"
head -1 "$copyright" | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
  fail "the copyright file is not in the machine-readable form"
awk '/^Files: \*$/ { files = 1; next } files && /^License:/ { print $2; exit }' "$copyright" |
  grep -qx MIT || fail "the copyright file does not give MIT for Files: *"
while read -r licence; do
  awk -v name="$licence" 'BEGIN { RS = "" } $1 == "License:" && $2 == name && NF > 2 { found = 1 }
    END { exit !found }' "$copyright" || fail "the copyright file lacks the text of $licence"
done < <(awk 'BEGIN { RS = "" } /^Files:/ { if (match($0, /\nLicense: [^\n]+/)) print substr($0, RSTART + 10, RLENGTH - 10) }' "$copyright")
licence_words="$(sed -n '/^Permission/,$p' "$source_dir/LICENSE" | tr -s ' \n' '\n\n')"
copyright_words="$(awk 'BEGIN { RS = "" } $1 == "License:" && $2 == "MIT" && NF > 2' "$copyright" |
  sed -n '/Permission/,$p' | grep -vx ' \.' | tr -s ' \n' '\n\n' | sed '/^$/d')"
[ "$(sed '/^$/d' <<<"$licence_words")" = "$copyright_words" ] ||
  fail "the MIT text of the copyright file differs from LICENSE"
grep -q "^Copyright (c) 2026 The diskset developers$" "$source_dir/LICENSE" ||
  fail "LICENSE does not name the copyright holder"

depends="$(dpkg-deb -f "$deb" Depends)"
# libarchive, libdsk, libchafa and libsixel are opened at their first use, not linked.
for library in libsdl2 libncursesw6 libpng16 libarchive libdsk libchafa libsixel; do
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
[ "$answer" = "diskset-install $version" ] || fail "diskset-install --version says '$answer'"
# The sample game installs from the package's disk set, as the README shows.
target="$work/games"
mkdir -p "$target"
examples=/usr/share/diskset/examples
printf 'press Enter\npress Enter\npress Enter\ntype "y"\nswap A\npress Enter\n' |
  diskset-install --mount "A=$examples/DISK1,$examples/DISK2" --mount "C=$target" --keys - \
    >"$work/install.out" 2>&1 || fail "the sample installation failed: $(cat "$work/install.out")"
grep -q "Install OK !!" "$work/install.out" || fail "no Install OK !!: $(cat "$work/install.out")"
[ -f "$target/VELK/SETUP.15" ] || fail "the sample installation left no VELK/SETUP.15"
for command in "${commands[@]}"; do
  man -w "$command" >/dev/null || fail "man -w $command finds no page"
  [ "$(man -w "$command")" = "/usr/share/man/man1/$command.1.gz" ] ||
    fail "man -w $command finds $(man -w "$command"), not the package's page"
done
echo "package installed with apt, its commands and manual pages checked, and removed"
