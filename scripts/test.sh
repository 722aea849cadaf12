#!/usr/bin/env bash
# Builds and runs every test, in the default and the sanitizer builds, runs
# every fuzz target for 30 s, then builds the browser version and plays it in
# headless Chromium.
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

# Every fuzz target for 30 s; any finding fails.
fuzz_start=$SECONDS
echo "== fuzz" >&2
scripts/fuzz.sh 30
echo "== fuzzing took $((SECONDS - fuzz_start)) s" >&2

# The browser build takes the desktop build's icon tool, so it comes last.
web_start=$SECONDS
echo "== web build" >&2
scripts/web.sh --build-only
scripts/browser-deps.sh
echo "== browser test" >&2
node tests/web/browser_test.mjs build/web
echo "== the web part took $((SECONDS - web_start)) s" >&2
