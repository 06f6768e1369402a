#!/usr/bin/env bash
# Configures and builds the one build tree (sanitizers on: the same build serves the tests).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PC_BUILD_DIR:-$root/build}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPC_SANITIZE=ON >/dev/null
fi
cmake --build "$build" -j"$(nproc)" -- --no-print-directory >/dev/null
