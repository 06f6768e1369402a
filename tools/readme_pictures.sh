#!/usr/bin/env bash
# Makes the README's pictures from headless runs of the programs over the sample disk set, so
# that they always show what the programs show: the installer's dialog and its prompt for the
# second disk, the setup screen and the window gallery.
#   readme_pictures.sh BIN_DIR DISKS_DIR OUT_DIR
set -euo pipefail
bin="$1"
disks="$2"
out="$3"
work="$(mktemp -d "${TMPDIR:-/tmp}/readme_pictures.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out" "$work/c" "$work/setup"

# Runs PROGRAM headless with the key script on standard input and fails unless every picture
# named in the script was made. The options after PROGRAM are its own.
run() {
  local program="$1" script
  shift
  script="$(cat)"
  "$bin/$program" --keys - "$@" <<<"$script" >"$work/$program.log" 2>&1 || true
  grep -o 'snap .*' <<<"$script" | while read -r _ file; do
    [ -s "$file" ] || { cat "$work/$program.log" >&2; echo "$program made no $file" >&2; exit 1; }
  done
}

run install --mount "A=$disks/DISK1,$disks/DISK2" --mount "C=$work/c" <<EOF_KEYS
press Enter
press Enter
press Enter
snap $out/install-dialog.png
type "y"
snap $out/install-insert-disk.png
swap A
press Enter
EOF_KEYS

cp -r "$disks/DISK1/." "$work/setup/"
run setup --display headless --mount "C=$work/setup" <<EOF_KEYS
wait 300ms
hold Down 100ms
wait 300ms
snap $out/setup.png
hold Enter 100ms
EOF_KEYS

run wingallery <<EOF_KEYS
press Enter
wait 100ms
snap $out/wingallery.png
press Esc
press Esc
EOF_KEYS
echo "README pictures in $out"
