#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build, test and play the game.
# Quiet and quick when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libbox2d-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-dejavu-core libpng-dev libmd-dev zlib1g-dev
  libcurl4-openssl-dev nlohmann-json3-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool xclip imagemagick libx11-dev
  desktop-file-utils dpkg-dev
  clang libclang-rt-dev llvm
  libcpp-httplib-dev libssl-dev libsqlite3-dev
  libpqxx-dev postgresql
)

exec "$(dirname "$0")/apt-install.sh" "${packages[@]}"
