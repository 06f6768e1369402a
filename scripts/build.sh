#!/usr/bin/env bash
# Configures and builds a build tree.
#   scripts/build.sh            build/          sanitizers on: the tree the tests run in
#   scripts/build.sh release    build-release/  optimised, for people using the programs
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ "${1:-}" = "release" ]; then
  build="$root/build-release"
  flags=(-DCMAKE_BUILD_TYPE=Release -DPC_SANITIZE=OFF -DPC_BUILD_TESTS=OFF)
else
  build="$root/build"
  flags=(-DCMAKE_BUILD_TYPE=Debug -DPC_SANITIZE=ON)
fi
# ccache hits across clones of the repository in other folders, too.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" "${flags[@]}" >/dev/null
fi
if ! cmake --build "$build" -j"$(nproc)" -- --no-print-directory >"$build/build.log" 2>&1; then
  grep -E "error|Error" "$build/build.log" | head -40 >&2
  echo "build failed; the whole log is $build/build.log" >&2
  exit 1
fi
