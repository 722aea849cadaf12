#!/usr/bin/env bash
# Builds the game and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc 2>/dev/null || echo 2)" --target mindsmasher >/dev/null
exec build/default/mindsmasher "$@"
