#!/usr/bin/env bash
# Real-window checks under Xvfb: the game opens a window, draws, answers a
# real mouse click and closes cleanly when the window is asked to close.
# Nothing here waits a fixed time for the game: each real click waits on a
# pipe for the game's "first frame shown" log line, and the scripts wait for
# what the click should bring (wait-text, wait-scene, wait-object), so a slow,
# busy machine only makes it slower.
# Usage: window_test.sh MINDSMASHER-BINARY XCLOSE-BINARY
set -euo pipefail
bin=$1
xclose=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MINDSMASHER_DATA_DIR=$work/data
# In the sanitizer build, the X and GL driver libraries keep allocations to
# the end; our own code's leaks are checked by the unit tests.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 720x1280x24" "$0" "$@"
fi

fail() { echo "window test: $*" >&2; exit 1; }

# How long any sign may take on a loaded machine before the test gives up.
deadline=60

# In the game's scenes the house banner keeps the bottom 8 % of the window:
# the game's screen lies above it, 9:16 and centred. Points below are given
# in pixels of a 540 x 960 game screen; these put them in a W x H window.
game_x() { awk -v x="$1" -v w="${2:-540}" -v h="${3:-960}" 'BEGIN { gh = int(h * 0.92 + 0.5); gw = int(gh * 9 / 16); printf "%d", (w - gw) / 2 + x * gw / 540 }'; }
game_y() { awk -v y="$1" -v h="${2:-960}" 'BEGIN { gh = int(h * 0.92 + 0.5); printf "%d", y * gh / 960 }'; }

# Starts the game with ARGS in the background as run N: its output goes to
# $work/outN, its log to $work/errN and, through a reader that passes the log
# on, one line "ready" to a pipe read on $ready once the first frame is shown;
# the pipe ends when the log does. Sets $pid and $ready.
start_game() {  # N ARGS...
  local n=$1
  shift
  mkfifo "$work/ready$n"
  "$bin" "$@" >"$work/out$n" 2> >(tee "$work/err$n" |
    sed -u -n 's/^window: first frame shown$/ready/p' >"$work/ready$n") &
  pid=$!
  exec {ready}<"$work/ready$n"
}

# Blocks until run N has drawn its first frame (or has ended without one),
# then prints its window's id; xdotool's --sync waits for the window itself.
wait_ready() {  # N
  local n=$1 line= wid=
  read -r -t "$deadline" -u "$ready" line || true
  [[ $line == ready ]] || { cat "$work/err$n" >&2; fail "no first frame within $deadline s, or the game ended first"; }
  # A window going while xdotool reads the list fails that one search: try again.
  for _ in 1 2 3; do
    wid=$(timeout "$deadline" xdotool search --sync --onlyvisible --name '^MINDSMASHER$' 2>/dev/null | head -n 1) || true
    [[ -n $wid ]] && break
  done
  [[ -n $wid ]] || fail "no window within $deadline s"
  echo "$wid"
}

# Waits for run N to end and for its log to be written whole (the pipe ends
# after it); a run that does not end with 0 fails the test as WHAT.
end_game() {  # N WHAT
  local n=$1 what=$2 rc=0
  wait "$pid" || rc=$?
  cat <&"$ready" >/dev/null
  exec {ready}<&-
  (( rc == 0 )) || { cat "$work/err$n" "$work/out$n" >&2; fail "$what ended with $rc"; }
}

# Runs the game with ARGS, clicks once at X Y in its window once it is ready,
# and waits for it to end. A run that does not end with 0 fails the test as WHAT.
click_run() {  # N X Y WHAT ARGS...
  local n=$1 x=$2 y=$3 what=$4 wid
  shift 4
  start_game "$n" "$@"
  wid=$(wait_ready "$n") || exit 1
  xdotool mousemove --window "$wid" "$x" "$y" click 1
  end_game "$n" "$what"
}

# 1. It draws and answers a click: press the DROP! button, then the script waits for the counter.
# The script ends the run, however long the click takes to arrive.
printf 'wait-text DROPPED: 1 within %s\n' "$deadline" > "$work/check.script"
# The DROP! button sits at 50% across, 12% up from the bottom of a 540 x 960 window.
click_run 1 270 845 "the clicked run" \
  --scene EngineDemo --screenshot "$work/shot.png" --script "$work/check.script"
tail -n 1 "$work/out1" | grep -q '^{"scene":"EngineDemo",' || fail "no JSON summary: $(tail -n 1 "$work/out1")"
grep -q '^window: ' "$work/err1" || fail "the log does not name the renderer"
[[ -s "$work/shot.png" ]] || fail "no screenshot"
size=$(identify -format '%wx%h' "$work/shot.png")
[[ $size == 540x960 ]] || fail "screenshot is $size, not 540x960"
colours=$(identify -format '%k' "$work/shot.png")
(( colours > 30 )) || fail "the screenshot looks empty ($colours colours)"

# 2. Closing the window ends the game cleanly, with its summary.
start_game 2 --scene EngineDemo
wid=$(wait_ready 2) || exit 1
"$xclose" "$wid"
timeout "$deadline" tail --pid="$pid" -f /dev/null || { kill "$pid"; fail "the game did not close within $deadline s"; }
end_game 2 "closing"
tail -n 1 "$work/out2" | grep -q '"frames":' || fail "no summary after closing"
# 3. Cues reach the sound device: with the music switched off, SDL's disk
# driver records silence, until the DROP! button plays its click.
"$bin" settings set music 0 >/dev/null
loudest() { od -An -v -t d2 "$1" | tr -s ' ' '\n' | awk 'BEGIN{m=0} $1!=""{v=$1<0?-$1:$1; if(v>m)m=v} END{print m}'; }
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/quiet.raw "$bin" --scene EngineDemo --seconds 2 >/dev/null 2>&1 \
  || fail "the quiet run failed"
printf 'wait 1\nclick Drop\nwait 1\n' > "$work/click.script"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/click.raw "$bin" --scene EngineDemo --script "$work/click.script" >/dev/null 2>&1 \
  || fail "the clicking run failed"
quiet=$(loudest "$work/quiet.raw")
click=$(loudest "$work/click.raw")
[[ -s "$work/click.raw" ]] || fail "the disk driver wrote nothing"
(( quiet == 0 )) || fail "music switched off, yet the device got sound ($quiet)"
(( click > 1000 )) || fail "the click cue made no sound ($click)"

# 4. Every cue of the sound board reaches the device.
for cue in Click Crush Explosion Shoot Buy GameOver Win LoseLife; do
  printf 'wait 0.5\nclick %s\nwait 0.8\n' "$cue" > "$work/cue.script"
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/cue.raw "$bin" --scene SoundCheck --script "$work/cue.script" >/dev/null 2>&1 \
    || fail "the $cue run failed"
  peak=$(loudest "$work/cue.raw")
  (( peak > 1000 )) || fail "the $cue cue made no sound ($peak)"
done
# 5. The level mode: a real click on the play field aims the cannon there and fires.
printf 'wait-object Bullet within %s\ndump\n' "$deadline" > "$work/field.script"
"$bin" settings set tutorialThree completed --text --data-dir "$work/field" >/dev/null || fail "could not store a seen tutorial"
click_run 5 "$(game_x 380)" "$(game_y 420)" "the level-mode run" --scene GameThree --script "$work/field.script" --data-dir "$work/field"
grep -q '"name":"Bullet"' "$work/out5" || fail "a click on the play field fired no bullet"

# 6. The game opens on the menu, and a real click on LEVEL MODE starts the level mode.
printf 'wait-scene GameThree within %s\n' "$deadline" > "$work/menu.script"
# LEVEL MODE sits at 50% across, 63.5% up from the bottom of a 540 x 960 window.
click_run 6 "$(game_x 270)" "$(game_y 350)" "the menu run" --script "$work/menu.script" --data-dir "$work/menu"

# 7. A first level-mode game stands still under its tutorial; a real click on NEXT shows the first step.
printf 'wait-text TAP THE SCREEN TO SHOOT. EVERYTIME YOU SHOOT YOUR OLD BULLET WILL BE DESTROYED within %s\n' "$deadline" \
  > "$work/tutorial.script"
# NEXT sits at 70% across, 50.4% down from the top of a 540 x 960 window.
LC_ALL=C click_run 7 "$(game_x 378)" "$(game_y 484)" "the tutorial run" --scene GameThree --script "$work/tutorial.script" --data-dir "$work/tutorial"

# 8. The tap mode: a real click on a falling brain (where the game's dump says
# it is, led by its fall since) crushes it and the score rises; a real click
# on the background beside every brain is a miss and the game is lost.
# Slow motion and big brains run, so a loaded machine has time to spare.
# The script's waits are real seconds, and a loaded machine runs the game
# slower than that: it dumps every second until a brain is in reach.
{
  printf 'click Slow Motion Button\nclick Big Brains Button\n'
  for _ in 1 2 3 4 5 6; do printf 'wait 1\ndump\ndump\n'; done
  printf 'wait-text SCORE: 1 within %s\ndump\ndump\nwait-object Save Me Screen within %s\n' "$deadline" "$deadline"
} > "$work/tap.script"
# Reads the game's output: at the end of each pair of dumps (the second one's
# camera line) it prints "brain X Y VX VY" for the lowest brain in reach, once;
# then, at the end of the first pair after the point was scored, "miss X Y"
# for a spot on the field with no brain near.
pick='
  function pair(key,   a) {
    if (!match($0, "\"" key "\":\\[[^]]*\\]")) return ""
    a = substr($0, RSTART, RLENGTH); sub(/^[^[]*\[/, "", a); sub(/\]$/, "", a); return a
  }
  /"name":"Main Camera"/ { cams++; if (cams % 2 == 0) { emit(); n = 0; scored = 0 } next }
  cams % 2 == 1 && /"text":"SCORE: 1"/ { scored = 1 }
  cams % 2 == 1 && /"tag":"brain"/ && /"activeInHierarchy":true/ && /"at":/ { at[n] = pair("at"); mv[n] = pair("move"); n++ }
  function emit(   i, best, by, p, q, x, y, k, ok, j) {
    if (!aimed) {
      best = -1
      for (i = 0; i < n; i++) { split(at[i], p, ","); if (p[2] > 0.2 && p[2] < 0.85 && (best < 0 || p[2] < by)) { best = i; by = p[2] } }
      if (best >= 0) { split(at[best], p, ","); split(mv[best], q, ","); print "brain", p[1], p[2], q[1], q[2]; aimed = 1 }
    } else if (scored && !missed) {
      missed = 1
      # Clear of every brain by more than a big brain and the marker, and by
      # what a brain falls while the click is on its way.
      for (k = 0; k < 3; k++) {
        y = k == 0 ? 0.5 : (k == 1 ? 0.35 : 0.65)
        for (x = 0.1; x <= 0.9; x += 0.1) {
          ok = 1
          for (j = 0; j < n; j++) {
            split(at[j], p, ",")
            if (p[1] - x < 0.3 && x - p[1] < 0.3 && p[2] - y < 0.25 && y - p[2] < 0.25) ok = 0
          }
          if (ok) { print "miss", x, y; fflush(); return }
        }
      }
      print "none"
    }
    fflush()
  }'
mkfifo "$work/picks" "$work/ready8"
"$bin" --scene Game --script "$work/tap.script" --data-dir "$work/tap" \
  > >(tee "$work/out8" | awk "$pick" > "$work/picks") 2> >(tee "$work/err8" |
    sed -u -n 's/^window: first frame shown$/ready/p' >"$work/ready8") &
pid=$!
exec {ready}<"$work/ready8"
exec {picks}<"$work/picks"
wid=$(wait_ready 8) || exit 1
geometry=$(xdotool getwindowgeometry --shell "$wid")
width=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
height=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
read -r -t "$deadline" -u "$picks" what fx fy vx vy || fail "the tap-mode run dumped no brains"
seen=$(date +%s.%N)
[[ $what == brain ]] || fail "no brain in reach in the dump ($what)"
# Led by its fall from the dump until now; y counts from the bottom.
read -r px py < <(awk -v fx="$fx" -v fy="$fy" -v vx="$vx" -v vy="$vy" -v t0="$seen" -v t1="$(date +%s.%N)" \
  'BEGIN { d = t1 - t0; printf "%d %d\n", (fx + vx * d) * 540, (1 - fy - vy * d) * 960 }')
xdotool mousemove --window "$wid" "$(game_x "$px" "$width" "$height")" "$(game_y "$py" "$height")" click 1
read -r -t "$deadline" -u "$picks" what fx fy || fail "the tap-mode run did not reach its second dump (no point scored?)"
[[ $what == miss ]] || fail "no empty spot on the field ($what)"
xdotool mousemove --window "$wid" "$(game_x "$(awk -v f="$fx" 'BEGIN { printf "%d", f * 540 }')" "$width" "$height")" \
  "$(game_y "$(awk -v f="$fy" 'BEGIN { printf "%d", (1 - f) * 960 }')" "$height")" click 1
end_game 8 "the tap-mode run"
exec {picks}<&-
grep -q '"text":"SCORE: 1"' "$work/out8" || fail "the click on a brain scored nothing"
tail -n 1 "$work/out8" | grep -q '"score":1,' || fail "the summary does not hold the point: $(tail -n 1 "$work/out8")"

# 9. The shop: a real click on the bomb's BUY button pays 30 of 100 coins; the
# coin label shows the new balance and the stored counts follow.
printf 'wait-text 70 within %s\nexpect-setting coins 70\nexpect-setting bombs 3\n' "$deadline" > "$work/shop.script"
"$bin" settings set coins 100 --data-dir "$work/shop" >/dev/null || fail "could not store coins"
# The bomb's BUY button sits at 83.6% across, 17.2% up from the bottom of a 540 x 960 window.
click_run 9 "$(game_x 451)" "$(game_y 795)" "the shop run" --scene CannonSkillsShop --script "$work/shop.script" --data-dir "$work/shop"

# 10. The house banner: a real click on its strip under the menu opens the
# promoted scene (the tap mode is the first promotion).
printf 'wait-scene Game within %s\n' "$deadline" > "$work/banner.script"
start_game 10 --script "$work/banner.script" --data-dir "$work/banner" --screenshot "$work/banner.png"
wid=$(wait_ready 10) || exit 1
# The banner shows its promotion once its load has answered.
timeout "$deadline" grep -q -m 1 '^ads: banner loaded$' <(tail -n +1 -f "$work/err10") || fail "the menu's banner did not load"
xdotool mousemove --window "$wid" 270 "$(awk 'BEGIN { gh = int(960 * 0.92 + 0.5); printf "%d", (gh + 960) / 2 }')" click 1
end_game 10 "the banner run"

# 11. Sharing: a real click on the menu's SHARE puts the game's line and its
# store address on the clipboard, read back with xclip while the game (the
# clipboard's owner) still runs, and says so on screen.
printf 'wait-text LINK COPIED within %s\ndump\n' "$deadline" > "$work/share.script"
start_game 11 --script "$work/share.script" --seconds 100000 --data-dir "$work/share"
wid=$(wait_ready 11) || exit 1
# SHARE sits at 74% across, 33% up from the bottom of a 540 x 960 window.
xdotool mousemove --window "$wid" "$(game_x 400)" "$(game_y 643)" click 1
timeout "$deadline" bash -c "until grep -q '^share: the game.s address is on the clipboard$' '$work/err11'; do sleep 0.1; done" ||
  { cat "$work/err11" >&2; fail "the click on SHARE copied nothing"; }
copied=$(timeout "$deadline" xclip -o -selection clipboard) || fail "xclip could not read the clipboard"
address=$(sed -n 's/^store\.url *= *//p' "$(dirname "$bin")/mindsmasher.conf")
[[ -n $address ]] || fail "no store address in the configuration beside the game"
[[ $copied == "A cool game that I found"$'\n'"$address" ]] || fail "the clipboard holds something else: $copied"
# The notice is on screen: the script dumps the scene once it sees it.
timeout "$deadline" bash -c "until grep -q '\"text\":\"LINK COPIED\"' '$work/out11'; do sleep 0.1; done" ||
  fail "no LINK COPIED notice after SHARE"
"$xclose" "$wid"
timeout "$deadline" tail --pid="$pid" -f /dev/null || { kill "$pid"; fail "the sharing run did not close within $deadline s"; }
end_game 11 "the sharing run"

# 12. A challenge finished by a real click: buying the first skill (450 of 450
# coins) completes "buy your first skill", whose 40 coins the offerwall pays
# through its event: the earned screen shows them and the store holds them.
printf 'wait-object Earned within %s\nwait-text 40 within %s\nexpect-setting coins 40\nexpect-setting offer.firstSkill.state 2\n' \
  "$deadline" "$deadline" > "$work/challenge.script"
"$bin" settings set coins 450 --data-dir "$work/challenge" >/dev/null || fail "could not store coins"
# TURN CANNON's BUY button sits at 83.6% across, 43.5% down from the top of a 540 x 960 window.
click_run 12 "$(game_x 451)" "$(game_y 418)" "the challenge run" --scene CannonSkillsShop --script "$work/challenge.script" --data-dir "$work/challenge"
# 13. ... and a real click on OFFERS in the menu lists it as done, paid once.
printf 'wait-object Offers Panel within %s\nwait-text DONE within %s\nexpect-setting coins 40\n' "$deadline" "$deadline" \
  > "$work/offers.script"
# OFFERS sits at 42% across, 67% down from the top of a 540 x 960 window.
click_run 13 "$(game_x 227)" "$(game_y 643)" "the offers run" --script "$work/offers.script" --data-dir "$work/challenge"

# 14. WATCH on the level board plays the best game in the window: a real click
# on its x4 button makes it four times as fast (and pauses nothing), one on
# the field pauses it (so it cannot end by itself meanwhile), ESC brings the
# board back, where the script goes on.
"$bin" settings set tutorialThree completed --text --data-dir "$work/watch" >/dev/null || fail "could not store the tutorial"
"$bin" --headless --scene GameThree --autoplay --seed 3 --frames 3000 --data-dir "$work/watch" >/dev/null 2>&1 || fail "the game to watch did not run"
[[ -s $work/watch/replays/best-levels.mmr ]] || fail "the won game was not kept as the best"
printf 'wait-scene Menu\nclick Level Board\nwait-object Leaderboard Watch within %s\nclick Leaderboard Watch\nwait-object Leaderboard Watch within %s\n' \
  "$deadline" "$deadline" > "$work/watch.script"
start_game 14 --script "$work/watch.script" --data-dir "$work/watch"
wid=$(wait_ready 14) || exit 1
timeout "$deadline" bash -c "until grep -q '^watch: playing' '$work/err14'; do sleep 0.1; done" || fail "WATCH played nothing"
# The x4 button sits beside the REPLAY mark: 40% across, 14.8% down from the top of a 540 x 960 game screen.
xdotool mousemove --window "$wid" "$(game_x 216)" "$(game_y 142)" click 1
timeout "$deadline" bash -c "until grep -q '^replay: four times as fast$' '$work/err14'; do sleep 0.1; done" ||
  fail "a click on x4 did not speed the replay up"
grep -q '^replay: paused$' "$work/err14" && fail "a click on x4 paused the replay"
xdotool mousemove --window "$wid" "$(game_x 270)" "$(game_y 600)" click 1
timeout "$deadline" bash -c "until grep -q '^replay: paused$' '$work/err14'; do sleep 0.1; done" || fail "a click on the field did not pause the replay"
xdotool key --window "$wid" Escape
end_game 14 "the watching run"
grep -q '^watch: back after .* frames, left early$' "$work/err14" || fail "ESC did not leave the watched game"
tail -n 1 "$work/out14" | grep -q '"script":"passed"' || fail "the board did not come back: $(tail -n 1 "$work/out14")"

# 15. A window drawn in software is held at the frame rate: SDL's software
# renderer says it waits for vsync but does not, so without the game's own
# pacing 60 frames would flash past in a fraction of a second. (A slow
# machine only makes the run longer.)
"$bin" --scene Menu --frames 60 >"$work/out15" 2>"$work/err15" || fail "the paced run failed"
if grep -q '^window: software renderer' "$work/err15"; then
  secs=$(tail -n 1 "$work/out15" | sed -n 's/.*"seconds":\([0-9.e+-]*\).*/\1/p')
  awk -v s="$secs" 'BEGIN { exit !(s >= 0.9) }' || fail "60 frames in software took $secs s: the frame rate is not held"
fi

echo "window test: ok ($colours colours on the screenshot; click cue peak $click; all eight cues heard)"
