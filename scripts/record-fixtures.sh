#!/bin/sh
# Records the replays CI plays back (tests/fixtures/replays/): one game of
# each mode, the bot playing, from a fresh player's store. Run it only when a
# change is meant to alter play, and say so in the commit.
#   scripts/record-fixtures.sh [BINARY]
set -eu
cd "$(dirname "$0")/.."
bin=${1:-build/default/mindsmasher}
out=tests/fixtures/replays
[ -x "$bin" ] || { echo "record-fixtures: build the game first (no $bin)" >&2; exit 1; }
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# NAME SCENE SEED FRAMES [KEY VALUE KIND]...
record() {
    name=$1 scene=$2 seed=$3 frames=$4
    shift 4
    dir="$scratch/$name"
    mkdir -p "$dir"
    "$bin" settings set tutorialThree completed --text --data-dir "$dir" >/dev/null
    while [ $# -ge 3 ]; do
        "$bin" settings set "$1" "$2" "--$3" --data-dir "$dir" >/dev/null
        shift 3
    done
    "$bin" --headless --scene "$scene" --autoplay --seed "$seed" --frames "$frames" --data-dir "$dir" \
        --record "$out/$name.mmr" >/dev/null 2>&1
    echo "recorded $out/$name.mmr ($(wc -c <"$out/$name.mmr") bytes)"
}

record levels-1 GameThree 11 2400
record levels-7 GameThree 12 3000 level 7 int bombs 2 int slowtimes 2 int
record easy GameTwo 13 2400 mode easy text
record hard GameTwo 14 2400 mode hard text turnCannon buyed text bouncyProjectile buyed text
record tap Game 15 2400
