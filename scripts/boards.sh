#!/usr/bin/env bash
# Builds the board server and serves the online boards. Arguments go to the
# server; the store is boards.sqlite in the current folder unless --db says.
#   scripts/boards.sh [--db FILE | --db postgresql://...] [--port N] [--listen ADDRESS] [--origin URL]...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
(
  cd "$root"
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$(nproc 2>/dev/null || echo 2)" --target mindsmasher-boards >/dev/null
)
exec "$root/build/default/mindsmasher-boards" "$@"
