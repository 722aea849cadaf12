#!/usr/bin/env bash
# Builds and runs every test, in the default and the sanitizer builds.
# Fails when a test fails or when no test ran.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
for preset in default asan; do
  echo "== $preset build" >&2
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests" >&2
  ctest --preset "$preset" -j "$jobs" --no-tests=error --output-on-failure
done
