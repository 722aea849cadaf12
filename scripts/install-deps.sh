#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build, test and play the game.
# Quiet and quick when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libbox2d-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-dejavu-core libpng-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick libx11-dev
  desktop-file-utils dpkg-dev
)

missing=()
for p in "${packages[@]}"; do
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
# Try without refreshing the package lists first; a fresh machine may have none yet.
if ! "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >/tmp/mindsmasher-apt.log 2>&1; then
  "${sudo[@]}" apt-get update -q >>/tmp/mindsmasher-apt.log 2>&1
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >>/tmp/mindsmasher-apt.log 2>&1 \
    || { echo "package install failed; see /tmp/mindsmasher-apt.log" >&2; tail -n 20 /tmp/mindsmasher-apt.log >&2; exit 1; }
fi
