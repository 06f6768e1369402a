#!/usr/bin/env bash
# Everything from a fresh clone: dependencies, build (AddressSanitizer and
# UndefinedBehaviorSanitizer), the page (build-web/), every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
"$root/scripts/build.sh" web
cd "$root/build"
echo "Running the tests (a few minutes; each area's result is shown as it ends)."
ctest --output-on-failure -j"$(nproc)" --timeout 600
