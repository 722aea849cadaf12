#!/usr/bin/env bash
# Soaks every mode side by side in the sanitizer build, for MINUTES of game
# time each (60 unless given; CI runs the same through ctest):
#   scripts/soak.sh [MINUTES]
# Each soak's output goes to build/asan/soak-<mode>.log; its summary line is
# printed here. Fails when any soak fails.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-60}
if ! [[ $minutes =~ ^[0-9]+$ ]] || (( minutes < 1 || minutes > 1440 )); then
  echo "usage: scripts/soak.sh [MINUTES]  (1 to 1440)" >&2
  exit 2
fi
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$(nproc 2>/dev/null || echo 2)" --target mm_soak
bin=build/asan/mm_soak
# "Modes/SoakTest." then "  PlaysOnWithFlatMemory/<mode>  # GetParam() = <mode>"
mapfile -t tests < <("$bin" --gtest_list_tests | awk '/^[^ ]/ {suite=$1} /^  / {print suite $1}')
pids=()
for t in "${tests[@]}"; do
  MM_SOAK_MINUTES=$minutes "$bin" --gtest_filter="$t" >"build/asan/soak-${t##*/}.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!tests[@]}"; do
  name=${tests[$i]##*/}
  if wait "${pids[$i]}"; then
    grep -h '^soak ' "build/asan/soak-$name.log" || true
  else
    echo "soak $name FAILED: see build/asan/soak-$name.log" >&2
    failed=1
  fi
done
exit $failed
