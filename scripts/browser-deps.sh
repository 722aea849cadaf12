#!/usr/bin/env bash
# Installs what the browser test (tests/web) needs on a fresh Debian machine:
# Chromium, Node.js and npm from Debian, then the test's own packages as
# tests/web/package-lock.json pins them. Quiet and quick when all is there.
# (playwright-core drives the system's Chromium; it never downloads a browser.)
set -euo pipefail
cd "$(dirname "$0")/.."

installed() { [[ $(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true) == "install ok installed" ]]; }

missing=()
# A browser named in MINDSMASHER_CHROMIUM, or one already on PATH, will do.
if [[ -z ${MINDSMASHER_CHROMIUM:-} ]] && ! command -v chromium >/dev/null && ! installed chromium; then
  missing+=(chromium)
fi
# Node.js may come from elsewhere than Debian, with its own npm.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)

[[ ${#missing[@]} -eq 0 ]] || scripts/apt-install.sh "${missing[@]}"

# The test's packages: installed again only when they differ from the lock.
cd tests/web
if ! node -e '
  const fs = require("fs");
  const lock = JSON.parse(fs.readFileSync("package-lock.json", "utf8"));
  for (const [where, p] of Object.entries(lock.packages)) {
    if (!where) continue;
    const have = JSON.parse(fs.readFileSync(where + "/package.json", "utf8"));
    if (have.version !== p.version) process.exit(1);
  }' 2>/dev/null; then
  npm ci --no-audit --no-fund --loglevel=error >/tmp/mindsmasher-npm.log 2>&1 \
    || { echo "npm ci failed; see /tmp/mindsmasher-npm.log" >&2; tail -n 20 /tmp/mindsmasher-npm.log >&2; exit 1; }
fi
