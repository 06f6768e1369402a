#!/usr/bin/env bash
# Configures and builds a build tree, showing its progress; the whole log goes to build.log.
#   scripts/build.sh            build/          sanitizers on: the tree the tests run in
#   scripts/build.sh release    build-release/  optimised, for people using the programs
#   scripts/build.sh web        build-web/      the page, build-web/diskset.html (emscripten)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ "${1:-}" = "release" ]; then
  build="$root/build-release"
  flags=(-DCMAKE_BUILD_TYPE=Release -DPC_SANITIZE=OFF -DPC_BUILD_TESTS=OFF)
  first="about 8 minutes"
elif [ "${1:-}" = "web" ]; then
  build="$root/build-web"
  flags=(-DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
         -DCMAKE_BUILD_TYPE=Release)
  first="about 5 minutes"
  # Debian's emscripten runs its JavaScript tools on the system's node, which finds Debian's
  # node modules only here.
  export NODE_PATH=/usr/share/nodejs
else
  build="$root/build"
  flags=(-DCMAKE_BUILD_TYPE=Debug -DPC_SANITIZE=ON)
  first="about 15 minutes"
fi
# ccache hits across clones of the repository in other folders, too.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "Building in $build: a first build takes $first on two cores; later ones take seconds."
  mkdir -p "$build"
  if ! cmake -S "$root" -B "$build" "${flags[@]}" >"$build/configure.log" 2>&1; then
    cat "$build/configure.log" >&2
    echo "configuring failed; the whole log is $build/configure.log" >&2
    exit 1
  fi
fi

# CMake's progress lines ("[ 42%] Building ...") become one line that updates on a terminal, and
# a line at every tenth on anything else (CI logs); the log keeps every line. Read by bash itself,
# a line at a time: an awk may read a pipe in blocks (Debian's mawk does) and show nothing until
# the build has written several kilobytes.
show_progress() {
  local tty="$1" line pct top=0 shown=0
  local pattern='^\[ *([0-9]+)%\]'
  while IFS= read -r line; do
    [[ $line =~ $pattern ]] || continue
    pct=$((10#${BASH_REMATCH[1]}))
    ((pct < top)) && continue # targets built side by side report out of order
    top=$pct
    if ((tty)); then
      printf '\r  building: %3d%%' "$pct"
    elif ((pct >= shown + 10 || (pct == 100 && shown < 100))); then
      shown=$pct
      printf '  building: %3d%%\n' "$pct"
    fi
  done
  if ((tty)); then printf '\n'; fi
}
tty=0
[ -t 1 ] && tty=1
status=0
cmake --build "$build" -j"$(nproc)" -- --no-print-directory 2>&1 | tee "$build/build.log" |
  show_progress "$tty" || status=$?  # pipefail: the build's own status counts
if [ "$status" -ne 0 ]; then
  grep -E "error:|Error [0-9]|\*\*\*" "$build/build.log" | head -40 >&2
  echo "build failed; the whole log is $build/build.log" >&2
  exit 1
fi
