#!/usr/bin/env bash
# The infobar and the pause menu with real key presses on the generated content pack:
# a game started from the menu shows the infobar picture with its running clock; Escape
# pauses (the clock stops, the signs show) and resumes; Down and Return on QUIT end the
# game: the movie, the high-score table, then the title screen again. Screens are kept
# in the build folder (e2e-screens/infobar-*.png); the in-game one is also the
# documentation picture docs/screens/infobar-in-game.png when E2E_UPDATE_DOCS is set.
source "$(dirname "$0")/lib.sh"
GAME=$(realpath "$1")
SHOTS="$(dirname "$GAME")/e2e-screens"
PACK="$(dirname "$GAME")/Data"
DOCS="$(dirname "$0")/../../docs/screens"

e2e_need_pack_files "$GAME" terrain/level1.ter images/Infobar.tga images/Map.tga models/Infobar_Models.3dmf \
  movies/Lose.mov

e2e_setup
mkdir -p "$SHOTS"
rm -f "$SHOTS"/infobar-*.png

GORVALIX_DATA="$E2E_DIR/empty/Data" e2e_windowed_prefs "$GAME"
# "Debug Info in Title Bar" (byte 45) on: the title shows the player's position, and it
# stands still while no screen loop runs (during the movie). Music (byte 43) off: the
# intro after a game then ends at once.
e2e_pref_byte 45 1
e2e_pref_byte 43 0
e2e_generated_data "$GAME"
e2e_start_game "$GAME"
win=$(e2e_wait_window '^Gorvalix' 60) || fail "no game window; stderr: $(cat "$E2E_DIR/stderr")"

title() { xdotool getwindowname "$win"; }
shot() { e2e_screenshot "$win" "$SHOTS/infobar-$1.png"; echo "$SHOTS/infobar-$1.png"; }

# The window is 853 x 640 and shows the 640 x 480 screen port scaled by 4/3. Crops of a
# screenshot by port rectangle (x y w h).
crop() {
  local png=$1 x=$2 y=$3 w=$4 h=$5 out=$6
  convert "$png" -crop "$((w * 4 / 3))x$((h * 4 / 3))+$((x * 4 / 3))+$((y * 4 / 3))" +repage "$out" 2>/dev/null
}
# Pixels that differ (beyond a 10% fuzz) between two equal-sized images.
differing() { compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 | cut -d' ' -f1 | cut -d. -f1; }

# The frame picture as the window shows it (ffmpeg honours the TGA's row order).
ffmpeg -v error -y -i "$(find "$PACK" -ipath "$PACK/images/Infobar.tga")" -vf scale=853:640:flags=bilinear \
  "$E2E_DIR/frame.png" || fail "ffmpeg could not read the infobar picture"
crop "$E2E_DIR/frame.png" 0 0 118 40 "$E2E_DIR/frame-corner.png"
crop "$E2E_DIR/frame.png" 0 380 100 40 "$E2E_DIR/frame-low.png"

# The infobar is up: the corner of the frame picture (above the clock) is there.
infobar_shown() {
  ingame=$(shot in-game)
  crop "$ingame" 0 0 118 40 "$E2E_DIR/corner.png"
  [ "$(differing "$E2E_DIR/corner.png" "$E2E_DIR/frame-corner.png")" -lt 300 ]
}
infobar_gone() {
  local png
  png=$(shot after-quit)
  crop "$png" 0 0 118 40 "$E2E_DIR/corner.png"
  [ "$(differing "$E2E_DIR/corner.png" "$E2E_DIR/frame-corner.png")" -gt 2000 ]
}
# The clock (minutes and seconds, port x 15 to 85, y 52 to 74).
clock() { crop "$(shot "$1")" 15 52 70 22 "$E2E_DIR/clock-$1.png"; echo "$E2E_DIR/clock-$1.png"; }
clock_runs() {
  local a b
  a=$(clock tick-a)
  sleep 1.2
  b=$(clock tick-b)
  [ "$(differing "$a" "$b")" -gt 10 ]
}
# The middle of the 3D pane, where the pause signs float.
pane_middle() { crop "$1" 260 80 240 240 "$2"; }
signs_shown() {
  pane_middle "$(shot paused)" "$E2E_DIR/pane-paused.png"
  [ "$(differing "$E2E_DIR/pane-paused.png" "$E2E_DIR/pane-playing.png")" -gt 1500 ]
}
# The debug title stands still for a second and a half: no screen loop runs.
title_still() { local t; t=$(title); sleep 1.5; [ "$(title)" = "$t" ]; }
title_moving() { local t; t=$(title); sleep 0.6; [ "$(title)" != "$t" ]; }

log "boot pictures, intro and title skipped; the first menu item starts a game"
e2e_play_to_title "$win"
e2e_press "$win" space
sleep 1.5
e2e_press "$win" space
e2e_alive; e2e_no_box

log "the infobar shows the frame picture and a running clock"
e2e_until 40 infobar_shown || fail "no infobar picture around the 3D pane"
e2e_until 20 clock_runs || fail "the infobar clock does not run"
# Wait for the player to land, so the picture shows the play area as it is played.
settled() { local t; t=$(title | sed 's/.* x:/x:/'); sleep 1; [ "$(title | sed 's/.* x:/x:/')" = "$t" ]; }
e2e_until 30 settled || fail "the player never stood still"
ingame=$(shot in-game)
[ -n "${E2E_UPDATE_DOCS:-}" ] && cp "$ingame" "$DOCS/infobar-in-game.png"
crop "$ingame" 0 380 100 40 "$E2E_DIR/low.png"
[ "$(differing "$E2E_DIR/low.png" "$E2E_DIR/frame-low.png")" -lt 2500 ] || fail "the lower left of the frame is not the infobar picture"
pane_middle "$ingame" "$E2E_DIR/pane-playing.png"
e2e_alive; e2e_no_box

log "Escape pauses: the signs show and the clock stops"
e2e_press "$win" Escape
e2e_until 10 signs_shown || fail "no pause signs in the pane"
a=$(clock paused-a)
sleep 2.5
b=$(clock paused-b)
[ "$(differing "$a" "$b")" -lt 10 ] || fail "the clock ran during the pause"

log "Escape again resumes: the signs go and the clock runs on"
e2e_press "$win" Escape
signs_gone() { ! signs_shown; }
e2e_until 10 signs_gone || fail "the pause signs stayed after Escape"
e2e_until 10 clock_runs || fail "the clock did not run again after the pause"
e2e_alive; e2e_no_box

log "paused again, Down and Return on QUIT end the game: movie, then high scores"
e2e_press "$win" Escape
e2e_until 10 signs_shown || fail "no pause signs the second time"
e2e_press "$win" Down
sleep 0.5
e2e_press "$win" Return
e2e_until 15 infobar_gone || fail "the game did not end after QUIT"
# The lost-game movie plays without a screen loop, so the debug title stands still; it
# is never as dark as the high-score table, and the title screen is brighter again.
e2e_until 10 title_still || fail "no movie after the game"
movie_shown() { [ "$(e2e_mean_brightness "$(shot movie)")" -gt 25 ]; }
e2e_until 10 movie_shown || fail "the movie is black"
e2e_alive; e2e_no_box
scores_shown() { [ "$(e2e_mean_brightness "$(shot highscores)")" -lt 10 ] && title_moving; }
e2e_until 30 scores_shown || fail "no high-score screen after the movie"
e2e_alive; e2e_no_box

log "Escape leaves the high scores for the title screen; the game quits from the menu"
e2e_press "$win" Escape
title_shown() { [ "$(e2e_mean_brightness "$(shot title)")" -gt 40 ]; }
e2e_until 30 title_shown || fail "the title screen did not come back after the game"
sleep 1
e2e_quit_from_menu "$win"
[ "$E2E_EXIT" -eq 0 ] || fail "exit code $E2E_EXIT after quitting"

log "passed"
