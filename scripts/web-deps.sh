#!/usr/bin/env bash
# Gets what the web build needs: Debian's emscripten, and SDL2, SDL2_ttf,
# SDL2_mixer, FreeType, Box2D, libmd and zlib built static for WebAssembly from Debian's
# own source packages (nothing comes from anywhere but Debian's archive).
#
# Everything lands outside the clone, in
#   ${XDG_CACHE_HOME:-$HOME/.cache}/mindsmasher-web/
# keyed by the versions, so later runs and CI reuse it: the libraries take
# minutes to build (SDL's configure alone about five) and emscripten's
# writable cache is some 750 MB. A second run with the prefix there is quick.
#
# Prints, last, the lines the web build needs in its environment:
#   EM_CONFIG=...  NODE_PATH=...  MM_WEB_PREFIX=...
set -euo pipefail

jobs=${MM_WEB_JOBS:-8}
half=$(( jobs > 1 ? jobs / 2 : 1 ))  # for two builds at once
root=${MM_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/mindsmasher-web}
sources=(box2d libsdl2 freetype libsdl2-ttf libsdl2-mixer libmd zlib)
# Sources whose version follows the desktop's installed -dev package rather than
# the newest in the suites, so both builds read and write the same streams.
declare -A pinned_to=([zlib]=zlib1g-dev)

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "need root or sudo to install packages" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
log=/tmp/mindsmasher-web-apt.log

# ---- Debian's emscripten --------------------------------------------------------
"$(dirname "$0")/apt-install.sh" emscripten node-acorn cmake dpkg-dev python3 fonttools

emver=$(dpkg-query -W -f='${Version}' emscripten)
emroot=/usr/share/emscripten

# Debian's configuration freezes the system cache; ours is the same with a
# writable cache of our own, seeded from the system one so nothing is rebuilt
# that Debian already ships.
emdir=$root/emscripten-$emver
if [[ ! -f $emdir/cache/.seeded ]]; then
  echo "copying emscripten's cache to $emdir (about 750 MB, once)" >&2
  rm -rf "$emdir"
  mkdir -p "$emdir"
  cp -a "$emroot/cache" "$emdir/cache"
  touch "$emdir/cache/.seeded"
fi
# Written beside and moved into place: another build may be reading it now.
{
  sed -e 's/^FROZEN_CACHE *=.*/FROZEN_CACHE = False/' "$emroot/.emscripten"
  printf "\nCACHE = '%s'\n" "$emdir/cache"
} >"$emdir/config.$$"
if cmp -s "$emdir/config.$$" "$emdir/config"; then rm -f "$emdir/config.$$"; else mv -f "$emdir/config.$$" "$emdir/config"; fi
export EM_CONFIG=$emdir/config
# Debian installs acorn where only Debian's own node looks by default.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# ---- the library sources ----------------------------------------------------------
# apt-get source needs deb-src entries; add them for the configured Debian suites.
source_version() { apt-cache showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n 1; }

if [[ -z $(source_version libsdl2) ]]; then
  list=/etc/apt/sources.list.d/mindsmasher-deb-src.sources
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f $f && $f != "$list" ]] || continue
    # deb822 stanzas of Debian's archive whose Types lack deb-src: the same with deb-src.
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*deb/ && !/(^|\n)Types:[^\n]*deb-src/ && /debian\.org/ {
           sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f" >>"$tmp"
  done
  if [[ -f /etc/apt/sources.list ]]; then
    # one-line form: "deb URI SUITE COMPONENTS" becomes a stanza too
    awk '$1 == "deb" && $2 ~ /debian\.org/ { uri = $2; suite = $3; $1 = $2 = $3 = "";
           sub(/^ +/, ""); printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n\n", uri, suite, $0 }' \
      /etc/apt/sources.list >>"$tmp"
  fi
  [[ -s $tmp ]] || { echo "no Debian archive entries found in /etc/apt to add deb-src for" >&2; rm -f "$tmp"; exit 1; }
  echo "adding deb-src entries: $list" >&2
  "${sudo[@]}" install -m 644 "$tmp" "$list"
  rm -f "$tmp"
  "${sudo[@]}" apt-get update -q >>"$log" 2>&1 || { echo "apt-get update failed; see $log" >&2; exit 1; }
fi

# Raise when the way the libraries are built changes, so the prefix is built anew.
recipe=2
versions="recipe=$recipe emscripten=$emver"
declare -A version_of
for s in "${sources[@]}"; do
  if [[ -n ${pinned_to[$s]:-} ]]; then
    v=$(dpkg-query -W -f='${Version}' "${pinned_to[$s]}" 2>/dev/null) \
      || { echo "${pinned_to[$s]} is not installed (scripts/install-deps.sh installs it)" >&2; exit 1; }
    [[ $'\n'$(apt-cache showsrc --only-source "$s" 2>/dev/null)$'\n' == *$'\n'"Version: $v"$'\n'* ]] \
      || { echo "no source package $s $v in the configured suites" >&2; exit 1; }
  else
    v=$(source_version "$s")
    [[ -n $v ]] || { echo "no source package $s in the configured suites" >&2; exit 1; }
  fi
  version_of[$s]=$v
  versions+=" $s=$v"
done
key=$(printf '%s' "$versions" | sha1sum | cut -c1-12)
libs=$root/libs-$key
prefix=$libs/prefix

emit() {
  echo "EM_CONFIG=$EM_CONFIG"
  echo "NODE_PATH=$NODE_PATH"
  echo "MM_WEB_PREFIX=$prefix"
}

if [[ -f $prefix/.complete ]]; then
  emit
  exit 0
fi

echo "building the web libraries into $libs ($versions)" >&2
start=$SECONDS
rm -rf "$libs"
mkdir -p "$libs/src" "$libs/build" "$libs/logs"
printf '%s\n' $versions >"$libs/versions.txt"
(cd "$libs/src" && for s in "${sources[@]}"; do
   apt-get source -q --only-source "$s=${version_of[$s]}" >"$libs/logs/source-$s.log" 2>&1 \
     || { echo "apt-get source $s failed; see $libs/logs/source-$s.log" >&2; exit 1; }
 done)

srcdir() {  # the unpacked tree of one source package
  local d
  d=$(find "$libs/src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -n 1)
  [[ -n $d ]] || { echo "no unpacked source for $1" >&2; exit 1; }
  echo "$d"
}

# One library: its own CMake under emcmake, static, installed into the prefix.
build() {
  local name=$1 j=$2 src=$3; shift 3
  local b=$libs/build/$name l=$libs/logs/$name.log
  local t=$SECONDS
  {
    emcmake cmake -S "$src" -B "$b" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
      -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" &&
    cmake --build "$b" -j "$j" &&
    cmake --install "$b"
  } >"$l" 2>&1 || { echo "building $name failed; see $l" >&2; tail -n 30 "$l" >&2; return 1; }
  echo "built $name in $((SECONDS - t)) s" >&2
}

# One library with its own autotools under emconfigure, static, installed into the
# prefix. Its config.sub predates emscripten: the host "wasm32" makes it a cross build.
build_autotools() {
  local name=$1 j=$2 src=$3; shift 3
  local b=$libs/build/$name l=$libs/logs/$name.log
  local t=$SECONDS
  mkdir -p "$b"
  {
    (cd "$b" && emconfigure "$src/configure" --host=wasm32 --prefix="$prefix" --disable-shared --enable-static "$@" &&
      emmake make -j "$j" && emmake make install)
  } >"$l" 2>&1 || { echo "building $name failed; see $l" >&2; tail -n 30 "$l" >&2; return 1; }
  echo "built $name in $((SECONDS - t)) s" >&2
}

# The digests (MD5) the game uses; a small C library.
build_autotools libmd "$half" "$(srcdir libmd)" &
libmd_job=$!
# Deflate for the replays. Its configure is zlib's own (not autotools) and builds
# in its source folder, so it gets a copy of its own.
build_zlib() {
  local b=$libs/build/zlib l=$libs/logs/zlib.log
  local t=$SECONDS
  {
    rm -rf "$b" && cp -a "$(srcdir zlib)" "$b" &&
    (cd "$b" && emconfigure ./configure --static --prefix="$prefix" &&
      emmake make -j "$1" libz.a && emmake make install)
  } >"$l" 2>&1 || { echo "building zlib failed; see $l" >&2; tail -n 30 "$l" >&2; return 1; }
  echo "built zlib in $((SECONDS - t)) s" >&2
}
# Box2D, zlib and FreeType need nothing else; they build while SDL configures.
build box2d "$half" "$(srcdir box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF &
box2d_job=$!
# FreeType's gzip reader uses our zlib: without one it compiles in its own copy,
# whose inflate functions are global and clash with ours at the game's link.
{ build_zlib "$half" &&
  build freetype "$half" "$(srcdir freetype)" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON; } &
freetype_job=$!
# Threads would force a shared-memory build that needs special page headers.
build sdl2 "$jobs" "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF
wait "$box2d_job"
wait "$freetype_job"
build sdl2_ttf "$half" "$(srcdir libsdl2-ttf)" -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF &
ttf_job=$!
# WAV only: the game makes its own sounds.
build sdl2_mixer "$half" "$(srcdir libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_WAVE=ON \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF
wait "$ttf_job"
wait "$libmd_job"

touch "$prefix/.complete"
echo "web libraries built in $((SECONDS - start)) s" >&2
emit
