#!/usr/bin/env bash
# Installs those of the named Debian packages that are missing (with sudo
# when not root); quiet and quick when all are there.
#   scripts/apt-install.sh PACKAGE...
set -euo pipefail

missing=()
for p in "$@"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "installing: ${missing[*]}" >&2
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp /tmp/mindsmasher-apt-XXXXXX.log)
# Try without refreshing the package lists first; a fresh machine may have none yet.
if ! "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >"$log" 2>&1; then
  "${sudo[@]}" apt-get update -q >>"$log" 2>&1
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >>"$log" 2>&1 \
    || { echo "package install failed; see $log" >&2; tail -n 20 "$log" >&2; exit 1; }
fi
rm -f "$log"
