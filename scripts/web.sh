#!/usr/bin/env bash
# Builds the browser version of the game and serves it on this machine:
#   scripts/web.sh [--port N] [--build-only] [--boards URL]
# --boards names the board server the page's game uses (build/web/boards.json).
# The first run installs emscripten and builds the libraries (minutes, kept
# in the user's cache folder for later runs); see scripts/web-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

port=8080
serve=1
boards=
while [[ $# -gt 0 ]]; do
  case $1 in
    --port) [[ $# -ge 2 ]] || { echo "--port needs a number" >&2; exit 2; }; port=$2; shift 2 ;;
    --port=*) port=${1#--port=}; shift ;;
    --build-only) serve=0; shift ;;
    --boards) [[ $# -ge 2 ]] || { echo "--boards needs an address" >&2; exit 2; }; boards=$2; shift 2 ;;
    --boards=*) boards=${1#--boards=}; shift ;;
    -h|--help) echo "usage: scripts/web.sh [--port N] [--build-only] [--boards URL]"; exit 0 ;;
    *) echo "unknown option: $1 (usage: scripts/web.sh [--port N] [--build-only] [--boards URL])" >&2; exit 2 ;;
  esac
done
[[ $port =~ ^[0-9]+$ ]] && (( port >= 1 && port <= 65535 )) || { echo "bad port: $port" >&2; exit 2; }
# What the page takes: a plain address, written into JSON as it is.
plain='^https?://[][A-Za-z0-9._~:/%+-]+$'
if [[ -n $boards && ! $boards =~ $plain ]]; then
  echo "bad board server address: $boards (http:// or https://, a host, a port and a path)" >&2; exit 2
fi

# The fonts the game packs come from the desktop's own packages.
scripts/install-deps.sh
env_lines=$(scripts/web-deps.sh)
while IFS='=' read -r name value; do
  case $name in EM_CONFIG|NODE_PATH|MM_WEB_PREFIX) export "$name=$value" ;; esac
done <<<"$env_lines"

log=$(mktemp /tmp/mindsmasher-web-XXXXXX.log)
trap 'rm -f "$log"' EXIT
jobs=$(nproc 2>/dev/null || echo 2)
(( jobs > 8 )) && jobs=8
# Each step's output goes to the log; a failing step shows its errors and its end.
step() { "$@" >"$log" 2>&1 || { grep -E 'error|Error' "$log" | head -n 30 >&2 || true; tail -n 10 "$log" >&2; exit 1; }; }
# The web app's icons are drawn by the desktop build's tool.
step cmake --preset default
step cmake --build --preset default -j "$jobs" --target make_icons
step cmake --preset web
step cmake --build --preset web -j "$jobs" --target mindsmasher
# The page asks for boards.json at every start: there only when asked for.
if [[ -n $boards ]]; then
  printf '{"url": "%s"}\n' "$boards" >build/web/boards.json
else
  rm -f build/web/boards.json
fi
ls -l build/web/{mindsmasher.html,mindsmasher.js,mindsmasher.wasm,mindsmasher.data,sw.js,manifest.webmanifest} >&2

[[ $serve -eq 1 ]] || exit 0
echo "serving the game at http://127.0.0.1:$port/ (Ctrl-C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
