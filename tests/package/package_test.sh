#!/usr/bin/env bash
# The desktop package: installs the build into a temporary prefix, moves the
# prefix elsewhere, runs the installed game headless away from the build
# folder and checks that it read the installed configuration, found the font
# and kept its data in the XDG data folder; checks the icons and the .desktop
# entry; then builds the .deb and checks its files and dependencies.
# Usage: package_test.sh BUILD-DIR APP-ID ICON-SIZE...
set -euo pipefail
build=$1
id=$2
shift 2
sizes=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }
# In the sanitizer build, SDL's driver libraries keep allocations to the end;
# our own code's leaks are checked by the unit tests.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (package desktop-file-utils)"

# 1. Install, then move the prefix: the game must find its files relative to itself.
cmake --install "$build" --prefix "$work/installed" >"$work/install.log" 2>&1 \
  || { cat "$work/install.log" >&2; fail "cmake --install failed"; }
mv "$work/installed" "$work/moved"
prefix=$work/moved
[[ -x $prefix/bin/mindsmasher ]] || fail "no bin/mindsmasher"
conf=$prefix/share/mindsmasher/mindsmasher.conf
[[ -f $conf ]] || fail "no share/mindsmasher/mindsmasher.conf"
desktop=$prefix/share/applications/$id.desktop
[[ -f $desktop ]] || fail "no share/applications/$id.desktop"

# A rival only the installed configuration names: seeing it on a board proves
# which file the game read (the source tree's copy would pass for it otherwise).
sed -i 's/^\(local\.rivals\.[^=]*=\)/\1 INSTALLEDRIVAL 999,/' "$conf"
grep -q 'INSTALLEDRIVAL' "$conf" || fail "the installed configuration has no local rivals to mark"
find "$prefix" | sort >"$work/before"

# 2. Run it from a folder that is not the build folder, with only XDG_DATA_HOME set.
mkdir -p "$work/elsewhere" "$work/home"
printf 'click Level Board\nwait-text INSTALLEDRIVAL within 60\n' >"$work/board.script"
rc=0
(cd "$work/elsewhere" && env -u MINDSMASHER_CONFIG -u MINDSMASHER_DATA_DIR -u MINDSMASHER_FONT -u MINDSMASHER_FONT_BOLD \
   HOME="$work/home" XDG_DATA_HOME="$work/xdg" "$prefix/bin/mindsmasher" --headless --frames 30 \
   --screenshot "$work/shot.png" >"$work/out1" 2>"$work/err1") || rc=$?
(( rc == 0 )) || { cat "$work/err1" "$work/out1" >&2; fail "the installed game ended with $rc"; }
tail -n 1 "$work/out1" | grep -q '^{"scene":"Menu",.*"screenshot":"saved"' || fail "no summary: $(tail -n 1 "$work/out1")"
grep -q 'no configuration' "$work/err1" && { cat "$work/err1" >&2; fail "the installed game found no configuration"; }
# The screenshot draws the menu's texts: any trouble with the font shows here.
grep -q 'text: ' "$work/err1" && { cat "$work/err1" >&2; fail "the installed game could not use its font"; }
[[ -f $work/xdg/mindsmasher/settings.txt ]] || fail "no settings.txt in the XDG data folder"
rc=0
(cd "$work/elsewhere" && env -u MINDSMASHER_CONFIG -u MINDSMASHER_DATA_DIR HOME="$work/home" XDG_DATA_HOME="$work/xdg" \
   "$prefix/bin/mindsmasher" --headless --script "$work/board.script" >"$work/out2" 2>"$work/err2") || rc=$?
(( rc == 0 )) || { cat "$work/err2" "$work/out2" >&2; fail "the board did not show the installed configuration's rival"; }
find "$prefix" | sort >"$work/after"
cmp -s "$work/before" "$work/after" || { diff "$work/before" "$work/after" >&2; fail "the game wrote into its prefix"; }
[[ -z $(ls -A "$work/home") ]] || fail "the game wrote into the home folder, not the XDG data folder"

# 3. The icons: PNGs of the size their folder says.
for n in "${sizes[@]}"; do
  icon=$prefix/share/icons/hicolor/${n}x${n}/apps/$id.png
  [[ -f $icon ]] || fail "no icon ${n}x${n}"
  got=$(identify -format '%m %wx%h' "$icon") || fail "the ${n}x${n} icon is no picture"
  [[ $got == "PNG ${n}x${n}" ]] || fail "the ${n}x${n} icon is $got"
  colours=$(identify -format '%k' "$icon")
  (( colours > 30 )) || fail "the ${n}x${n} icon looks empty ($colours colours)"
done

# 4. The .desktop entry, and that it names the installed binary and icon.
desktop-file-validate "$desktop" || fail "desktop-file-validate refused $id.desktop"
grep -qx 'Exec=mindsmasher' "$desktop" || fail "the entry does not start mindsmasher"
grep -qx "Icon=$id" "$desktop" || fail "the entry does not name the icon $id"

# 5. The Debian package: its files are exactly the installed ones, under /usr,
# and it depends on the libraries the binary links and on the font.
(cd "$work" && cpack -G DEB -B "$work/deb" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1) \
  || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(find "$work/deb" -maxdepth 1 -name '*.deb' | head -n 1)
[[ -n $deb ]] || { cat "$work/cpack.log" >&2; fail "cpack made no .deb"; }
(cd "$prefix" && find . -type f | sed 's|^\./|./usr/|' | sort) >"$work/expected"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort >"$work/packaged"
cmp -s "$work/expected" "$work/packaged" || { diff "$work/expected" "$work/packaged" >&2; fail "the package's files differ from the installed ones"; }
depends=$(dpkg-deb -f "$deb" Depends)
# The package names alone, one a line, versions dropped.
names=$(tr ',' '\n' <<<"$depends" | sed 's/(.*//; s/ //g')
for need in fonts-dejavu-core libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libbox2d2 libpng16-16 libc6 libstdc++6; do
  grep -qxF "$need" <<<"$names" || fail "the package does not depend on $need: $depends"
done
[[ $(dpkg-deb -f "$deb" Section) == games ]] || fail "the package is not in section games"

echo "package test: ok (icons ${sizes[*]}; depends: $depends)"
