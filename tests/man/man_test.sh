#!/usr/bin/env bash
# The manual pages of a build tree, as man shows them: each says what its program does, its
# files, its keys, how to leave it, an example and its exit status; SEE ALSO names the other
# pages, not its own; option lists carry no parser notation.
#   man_test.sh BUILD_DIR
set -euo pipefail
pages="$1/man"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
command -v man >/dev/null || { echo "man is not installed; pages not checked"; exit 0; }

# page, then what it must say (one fixed string each)
checks=(
  "setup|SETUP.15|CONFIG.QMB|Up, Down|Left, Right|Space, Enter|Leave, no save|setup --mount C="
  "diskset-install|DISK.DSK|Drive A: holds|drive C: is|Enter|Esc|Ctrl+F4|Install OK !!|diskset-install --mount A="
  "wingallery|Left, Right|Esc|Leave the gallery|reads and writes no files|wingallery --display window"
  "pcdemo|any key|G|Esc|reads and writes no files|pcdemo --display window"
  "mkpicture|SETUP.15|font PATH|mkpicture build"
)
for check in "${checks[@]}"; do
  IFS='|' read -r -a wanted <<<"$check"
  name="${wanted[0]}"
  page="$pages/$name.1.gz"
  if [ ! -f "$page" ]; then
    fail "no page $page"
    continue
  fi
  text="$(MANWIDTH=100 man -l "$page" 2>/dev/null | col -bx)"
  # The text as one line with single blanks, so that a phrase may run across a line break.
  flowing="$(tr -s ' \n' '  ' <<<"$text")"
  for phrase in "${wanted[@]:1}"; do
    grep -qF -- "$phrase" <<<"$flowing" || fail "$name(1) does not say '$phrase'"
  done
  sections=(NAME SYNOPSIS DESCRIPTION OPTIONS FILES EXAMPLES "EXIT STATUS" "SEE ALSO")
  # The programs on the machine have keys and host keys; mkpicture has neither.
  [ "$name" = mkpicture ] || sections+=(KEYS "HOST KEYS")
  for section in "${sections[@]}"; do
    grep -qx -- "$section" <<<"$text" || fail "$name(1) has no section $section"
  done
  # Each page names the ways out: the program's own and powering the machine off.
  if [ "$name" != mkpicture ]; then
    grep -qF "Ctrl+] then q" <<<"$text" || fail "$name(1) does not say how to power off"
  fi
  see_also="$(sed -n '/^SEE ALSO$/,$p' <<<"$text")"
  grep -qE "(^|[ ,])$name\(1\)" <<<"$see_also" && fail "$name(1) lists itself under SEE ALSO"
  for noise in 'TEXT:' 'UINT' ':{' 'in [64 - 640]'; do
    grep -qF -- "$noise" <<<"$text" && fail "$name(1) shows the parser's '$noise'"
  done
done
[ "$failures" -eq 0 ] || exit 1
echo "manual pages checked"
