#!/usr/bin/env bash
# A game lost by dying, played with real key presses on the generated content pack:
# from the main menu into the play area, the player walks from the start straight
# ahead across the lava field into the far side of the ring of hot lava rock round it
# and stands there. It burns to death, beams in again where it fell and dies twice
# more; with no life left the game ends lost: the lose movie, the high scores (with a
# name typed when the score enters the table), then the title screen again. The game
# is recorded (--record) and the recording, played back headless, must end lost on
# lives with the clock still running and the same state on every frame.
# Screens are kept in the build folder (e2e-screens/lose-*.png).
source "$(dirname "$0")/lib.sh"
GAME=$(realpath "$1")
SHOTS="$(dirname "$GAME")/e2e-screens"

e2e_need_pack_files "$GAME" terrain/level1.trt terrain/level1.ter models/Global_Models.3dmf \
  models/Level1_Models.3dmf images/Infobar.tga movies/Lose.mov models/HighScores.3dmf

e2e_setup
mkdir -p "$SHOTS"
rm -f "$SHOTS"/lose-*.png

GORVALIX_DATA="$E2E_DIR/empty/Data" e2e_windowed_prefs "$GAME"
# "Debug Info in Title Bar" (byte 45) on: the title shows the player's position. Music
# (byte 43) off: the intro after the game then ends at once.
e2e_pref_byte 45 1
e2e_pref_byte 43 0
e2e_generated_data "$GAME"
e2e_start_game "$GAME" --record "$E2E_DIR/lost.replay"
win=$(e2e_wait_window '^Gorvalix' 60) || fail "no game window; stderr: $(cat "$E2E_DIR/stderr")"

title() { xdotool getwindowname "$win"; }
shot() { e2e_screenshot "$win" "$SHOTS/lose-$1.png"; echo "$SHOTS/lose-$1.png"; }
# The player's x and z from the debug title "... x:<x> z:<z>".
position() { title | sed -n 's/.* x:\(-\{0,1\}[0-9]*\) z:\(-\{0,1\}[0-9]*\)$/\1 \2/p'; }
# Distance of the player from the middle of the lava field (tile 92, 60 of the island
# plan; 140 units a tile): its hot ring lies between about 560 and 1050.
lava_distance() {
  position | awk '{ dx = $1 - 12950; dz = $2 - 8470; printf "%d\n", sqrt(dx * dx + dz * dz) }'
}
on_island() { local d; d=$(lava_distance); [ -n "$d" ] && [ "$d" -le 450 ]; }
beyond_island() { local d; d=$(lava_distance); [ -n "$d" ] && [ "$d" -ge 760 ]; }
# A step away from (Up) or toward (Down) the middle of the field, once past it.
step() {
  xdotool keydown --window "$win" "$1" 2>/dev/null
  sleep 0.2
  xdotool keyup --window "$win" "$1" 2>/dev/null
  sleep 0.6
}

# The window is 853 x 640 and shows the 640 x 480 screen port scaled by 4/3.
crop() {
  local png=$1 x=$2 y=$3 w=$4 h=$5 out=$6
  convert "$png" -crop "$((w * 4 / 3))x$((h * 4 / 3))+$((x * 4 / 3))+$((y * 4 / 3))" +repage "$out" 2>/dev/null
}
differing() { compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 | cut -d' ' -f1 | cut -d. -f1; }
ffmpeg -v error -y -i "$(find "$E2E_DIR/work/Data" -ipath "*/images/Infobar.tga")" -vf scale=853:640:flags=bilinear \
  "$E2E_DIR/frame.png" || fail "ffmpeg could not read the infobar picture"
crop "$E2E_DIR/frame.png" 0 0 118 40 "$E2E_DIR/frame-corner.png"
infobar_corner_differs() {
  crop "$1" 0 0 118 40 "$E2E_DIR/corner.png"
  differing "$E2E_DIR/corner.png" "$E2E_DIR/frame-corner.png"
}
in_game() { [ "$(infobar_corner_differs "$(shot play-area)")" -lt 300 ]; }
# The lose movie plays without a screen loop, so the debug title stands still while it
# runs. It opens on a daylight sky (blue above green above red) that darkens in its
# first seconds and closes on the words "GAME OVER" in orange red (255, 102, 77); the
# win movie's sky is purple, the other screens are black or dim.
title_still() { local t; t=$(title); sleep 1.5; [ "$(title)" = "$t" ]; }
daylight() { [ "$(e2e_count_where "$1" 'j < h / 3 && b > g + 0.12 && g > r + 0.12')" -gt 4000 ]; }
game_over_words() { [ "$(e2e_count_where "$1" 'abs(r - 1) < 0.1 && abs(g - 0.4) < 0.1 && abs(b - 0.3) < 0.1')" -gt 500 ]; }
movie_shown() {
  local png
  png=$(shot look)
  { daylight "$png" || game_over_words "$png"; } && cp "$png" "$SHOTS/lose-movie.png"
}
title_moving() { local t; t=$(title); sleep 0.6; [ "$(title)" != "$t" ]; }
title_shown() { [ "$(e2e_mean_brightness "$(shot title)")" -gt 40 ]; }

log "boot pictures, intro and title skipped; the first menu item starts a game"
e2e_play_to_title "$win"
e2e_press "$win" space
sleep 1.5
e2e_press "$win" space
e2e_alive; e2e_no_box
e2e_until 60 in_game || fail "the game did not start"
# Loading, the fade-in and beaming in, then the fall to the ground: the position in the
# title stays put once the player stands.
settled() {
  start=$(position)
  [ -n "$start" ] && sleep 1 && [ "$(position)" = "$start" ]
}
e2e_until 60 settled || fail "the debug title shows no settled position: \"$(title)\""
e2e_alive; e2e_no_box
log "standing at x z = $start, $(lava_distance) from the middle of the lava field"

log "walking ahead (Up held) across the lava field into the far side of its ring"
# The straight line from the start passes the safe island in the middle; the near side
# of the ring has a lava pool to stand on.
xdotool keydown --window "$win" Up 2>/dev/null
e2e_until 60 on_island && e2e_until 30 beyond_island
reached=$?
xdotool keyup --window "$win" Up 2>/dev/null
[ "$reached" -eq 0 ] || fail "the player did not cross the lava field; at x z = $(position)"
sleep 1
# On a busy machine the title lags behind the walk: step back into the middle of the
# ring if the player went on too far.
for _ in $(seq 10); do
  d=$(lava_distance)
  if [ "$d" -lt 700 ]; then step Up; elif [ "$d" -gt 950 ]; then step Down; else break; fi
done
log "stopped at x z = $(position), $d from the middle"
[ "$d" -ge 700 ] && [ "$d" -le 950 ] || fail "the player stopped off the hot ring, $d from the middle"
e2e_alive; e2e_no_box

log "three deaths on the hot rock end the game: the lose movie, then the high scores"
e2e_until 200 title_still || fail "the game did not end"
e2e_until 20 movie_shown || fail "no lose movie (daylight sky or GAME OVER)"
e2e_alive; e2e_no_box
# Crossing the field the player picks up the egg on its island, and beaming in again
# with it saves it: the score may beat the empty table, and then a name is asked for
# first, on a blue panel. Both screens run a screen loop and fade in from black, so the
# table (dark, without the panel) must be seen on two looks in a row.
name_panel() { [ "$(e2e_count_where "$1" 'b > 0.25 && b > r + 0.15 && b > g + 0.1')" -gt 3000 ]; }
named=0
table_looks=0
after_movie() {
  local png
  png=$(shot look)
  title_moving || { table_looks=0; return 1; }
  if name_panel "$png"; then
    table_looks=0
    cp "$png" "$SHOTS/lose-name-entry.png"
    if [ "$named" = 0 ]; then
      log "a name is asked for: LAVA and Return"
      e2e_press "$win" l a v a Return
      named=1
    fi
    return 1
  fi
  table_looks=$((table_looks + 1))
  cp "$png" "$SHOTS/lose-highscores.png"
  [ "$table_looks" -ge 2 ]
}
e2e_until 90 after_movie || fail "no high-score table after the movie"
e2e_alive; e2e_no_box
grep -q "^Recorded [0-9]* frames to $E2E_DIR/lost.replay$" "$E2E_DIR/stdout" \
  || fail "the game was not recorded: $(cat "$E2E_DIR/stdout")"
frames=$(sed -n 's/^Recorded \([0-9]*\) frames.*/\1/p' "$E2E_DIR/stdout")

log "Escape leaves the high scores for the title screen; the game quits from the menu"
e2e_press "$win" Escape
e2e_until 30 title_shown || fail "the title screen did not come back after the game"
sleep 1
e2e_quit_from_menu "$win"
[ "$E2E_EXIT" -eq 0 ] || fail "exit code $E2E_EXIT after quitting"

log "the recorded game plays back headless: lost on lives, same state on all $frames frames"
(cd "$E2E_DIR/work" && "$GAME" --headless --replay "$E2E_DIR/lost.replay") >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr" \
  || fail "the replay did not match: $(cat "$E2E_DIR/stdout" "$E2E_DIR/stderr")"
grep -qx "replay matched: $frames frames with the recorded game state" "$E2E_DIR/stdout" || fail "no match reported"
outcome=$(grep "^Game " "$E2E_DIR/stdout")
log "$outcome"
pattern='^Game lost, score \([0-9]*\), eggs .*, \([0-9.]*\) s left, -1 lives, '"$frames"' frames$'
score=$(echo "$outcome" | sed -n "s/$pattern/\1/p")
left=$(echo "$outcome" | sed -n "s/$pattern/\2/p")
[ -n "$score" ] || fail "the replayed game did not end lost on lives: $outcome"
awk -v t="$left" 'BEGIN { exit !(t > 1000) }' || fail "the clock had run down to $left s"

log "the high-score table holds the game's score $score"
table="$XDG_CONFIG_HOME/Gorvalix/HighScores"
best=$(od -An -tu4 --endian=little -j 12 -N 4 "$table" | tr -d ' ')
if [ "$score" -gt 0 ]; then
  [ "$(head -c 11 "$table" | tr a-z A-Z)" = "LAVA       " ] || fail "the best name is \"$(head -c 11 "$table")\""
  [ "$best" = "$score" ] || fail "the best score is $best, not $score"
else
  [ "$best" = 0 ] || fail "a score of 0 entered the table as $best"
fi

log "passed"
