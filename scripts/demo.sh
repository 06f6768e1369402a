#!/usr/bin/env bash
# Everything from a fresh clone: dependencies, build, then the main program in this terminal.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
build="${PC_BUILD_DIR:-$root/build}"
exec "$build/tools/pcdemo" --display terminal
