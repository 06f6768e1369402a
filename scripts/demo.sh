#!/usr/bin/env bash
# Everything from a fresh clone: dependencies, an optimised build, then the installer in this
# terminal, installing the sample game from its two floppy disks onto a fresh hard disk.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh" release
build="$root/build-release"
disks="$build/examples/disks"
harddisk="$(mktemp -d "${TMPDIR:-/tmp}/harddisk.XXXXXX")"

cat <<MSG
The installer runs now, with the sample game's two floppy disks in drive A and an empty hard
disk as drive C ($harddisk).
  - Enter keeps each proposed answer; Y starts the installation, Esc quits.
  - When it asks for DISK 2, insert it with Ctrl+F4 (or Ctrl+] then n), then press any key.
  - Ctrl+] then q powers the machine off.
Press Enter to start.
MSG
read -r _ || true

set +e
"$build/bin/install" --display terminal --mount "A=$disks/DISK1,$disks/DISK2" --mount "C=$harddisk"
code=$?
set -e
echo
echo "The installer ended with exit code $code. The hard disk is $harddisk."
if [ -d "$harddisk/VELK" ]; then
  echo "To change the game's settings (in a window where there is a display, else in this terminal):"
  echo "  $build/bin/setup --mount C=$harddisk/VELK"
fi
exit "$code"
