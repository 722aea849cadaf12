#!/usr/bin/env bash
# Kills the game with SIGKILL N times in each kill test (the settings
# command, the shops, autoplayed games, two writers at once), checking the
# data folder after every kill. CI runs the tests with fewer kills.
#   scripts/kill-test.sh [N] [preset]     (N 1000, preset default unless given)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-1000}
preset=${2:-default}
if ! [[ $rounds =~ ^[1-9][0-9]{0,6}$ ]]; then
  echo "kill-test.sh: N wants a whole number from 1 to 9999999, not \"$rounds\"" >&2
  exit 2
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "${JOBS:-4}" --target mm_tests >/dev/null
MINDSMASHER_KILL_ROUNDS=$rounds "build/$preset/mm_tests" --gtest_filter='KillTest.*' 2>/dev/null
