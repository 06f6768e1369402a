#!/usr/bin/env bash
# The set-up scripts with fake tools on PATH: build.sh shows each progress step while the build
# still runs, under Debian's mawk as awk; deps.sh keeps apt's own noise off the terminal but
# lets its warnings and failures through.
#   scripts_test.sh SOURCE_DIR
set -euo pipefail
source_dir="$1"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
work="$(mktemp -d "${TMPDIR:-/tmp}/scripts_test.XXXXXX")"
children=()
cleanup() {
  for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A copy of the repository's scripts, with a build tree that is configured already.
root="$work/root"
mkdir -p "$root/scripts" "$root/build" "$work/bin"
cp "$source_dir"/scripts/*.sh "$root/scripts/"
touch "$root/build/CMakeCache.txt"
if [ -x /usr/bin/mawk ]; then ln -s /usr/bin/mawk "$work/bin/awk"; fi

# --- build.sh: progress arrives line by line ---
# The fake cmake passes on what the test feeds it through a fifo, as a build prints its lines
# one by one over minutes.
cat >"$work/bin/cmake" <<'FAKE'
#!/usr/bin/env bash
[ "$1" = "--build" ] || exit 1
while IFS= read -r line; do printf '%s\n' "$line"; done <"$FAKE_BUILD_LINES"
FAKE
chmod +x "$work/bin/cmake"
mkfifo "$work/lines" "$work/shown"
FAKE_BUILD_LINES="$work/lines" PATH="$work/bin:$PATH" \
  bash "$root/scripts/build.sh" >"$work/shown" 2>"$work/build.err" &
build_pid=$!
children+=("$build_pid")
exec 4<"$work/shown" 3>"$work/lines"
for pct in 3 10 20 30 40 50 60 70 80 90 100; do
  printf 'make[2]: some line of the build\n[%3d%%] Building CXX object part%d.o\n' "$pct" "$pct" >&3
  [ "$pct" -lt 10 ] && continue # a step below the next tenth shows nothing in a log
  # Each step must show before the build goes on; the limit only keeps a fault from hanging.
  IFS= read -r -t 60 shown <&4 || fail "build.sh showed nothing for $pct% while the build ran"
  expected="$(printf '  building: %3d%%' "$pct")"
  [ "$shown" = "$expected" ] || fail "build.sh showed '$shown' for $pct%, not '$expected'"
done
exec 3>&-
wait "$build_pid" || fail "build.sh failed after a build that succeeded: $(cat "$work/build.err")"
IFS= read -r -t 60 rest <&4 && fail "build.sh showed more after the build: '$rest'"
exec 4<&-
grep -q "part100.o" "$root/build/build.log" || fail "build.log lacks the build's lines"

# --- deps.sh: apt's noise hidden, its warnings and failures not ---
# Every package is missing; the fake apt-get says on stderr what the real one says on a machine
# without apt-utils, and a warning of its own, and succeeds or fails as told.
cat >"$work/bin/dpkg-query" <<'FAKE'
#!/bin/sh
exit 1
FAKE
cat >"$work/bin/apt-get" <<'FAKE'
#!/bin/sh
echo "Reading package lists..."
echo "debconf: delaying package configuration, since apt-utils is not installed" >&2
echo "W: the fake apt-get warns" >&2
exit "${FAKE_APT_STATUS:-0}"
FAKE
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/dpkg-query" "$work/bin/apt-get" "$work/bin/sudo"
for status in 0 100; do
  code=0
  FAKE_APT_STATUS=$status PATH="$work/bin:$PATH" bash "$root/scripts/deps.sh" \
    >"$work/deps.out" 2>"$work/deps.err" || code=$?
  [ "$code" -eq "$status" ] || fail "deps.sh ended with $code after apt-get ended with $status"
  grep -q "debconf: delaying" "$work/deps.err" "$work/deps.out" &&
    fail "deps.sh shows debconf's note: $(cat "$work/deps.err")"
  grep -q "^W: the fake apt-get warns" "$work/deps.err" || fail "deps.sh hides apt's warning"
  grep -q "Reading package lists" "$work/deps.out" && fail "deps.sh shows apt's progress"
done

echo "scripts checked"
