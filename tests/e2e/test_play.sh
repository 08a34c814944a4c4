#!/usr/bin/env bash
# A game played with real key presses on the generated content pack: from the main
# menu into the play area, walking forward while the debug title (switched on in the
# preferences) reports the player's x and z, then a quit request. A PNG of the play
# area is kept in the build folder (e2e-screens/play-area.png).
source "$(dirname "$0")/lib.sh"
GAME=$(realpath "$1")
SHOTS="$(dirname "$GAME")/e2e-screens"

# The level's files; a pack without them cannot start a game (exit 77: skipped).
e2e_need_pack_files "$GAME" terrain/level1.trt terrain/level1.ter models/Global_Models.3dmf \
  models/Level1_Models.3dmf models/Infobar_Models.3dmf Images/Shadow.tga sprites/Infobar1000.tga \
  sprites/Infobar1049.tga

e2e_setup
mkdir -p "$SHOTS"
rm -f "$SHOTS"/play-*.png

# The data folder beside the program would be found: point the game at the empty one
# so that the preferences are made at the missing-data alert.
GORVALIX_DATA="$E2E_DIR/empty/Data" e2e_windowed_prefs "$GAME"
# "Debug Info in Title Bar" is byte 45 of the preferences file.
e2e_pref_byte 45 1
e2e_generated_data "$GAME"
e2e_start_game "$GAME"
win=$(e2e_wait_window '^Gorvalix' 60) || fail "no game window; stderr: $(cat "$E2E_DIR/stderr")"

# The player's x and z from the debug title "... x:<x> z:<z>".
position() {
  xdotool getwindowname "$win" | sed -n 's/.* x:\(-\{0,1\}[0-9]*\) z:\(-\{0,1\}[0-9]*\)$/\1 \2/p'
}

log "boot pictures, intro and title skipped; the main menu opens on its first item"
e2e_play_to_title "$win"
e2e_press "$win" space
sleep 1.5
e2e_alive; e2e_no_box

log "the first menu item starts a game"
e2e_press "$win" space
# Loading, the fade-in and 2.5 s of beaming in, then the fall to the ground: the debug
# title shows a position once the play area runs, and it stays put while the player
# stands.
sleep 6
settled() {
  start=$(position)
  [ -n "$start" ] && sleep 1 && [ "$(position)" = "$start" ]
}
e2e_until 30 settled || fail "the debug title shows no settled position: \"$(xdotool getwindowname "$win")\""
e2e_alive; e2e_no_box
log "standing at x z = $start"

log "walking forward with the Up key held for two seconds"
bright_play_area() {
  e2e_screenshot "$win" "$SHOTS/play-area.png"
  [ "$(e2e_mean_brightness "$SHOTS/play-area.png")" -gt 10 ]
}
xdotool keydown --window "$win" Up 2>/dev/null
sleep 2
e2e_until 10 bright_play_area || fail "the play area is black"
xdotool keyup --window "$win" Up 2>/dev/null
sleep 0.5
e2e_alive; e2e_no_box
moved=$(position)
log "now at x z = $moved"
read -r x0 z0 <<<"$start"
read -r x1 z1 <<<"$moved"
dist=$(( (x1 - x0) * (x1 - x0) + (z1 - z0) * (z1 - z0) ))
[ "$dist" -gt $((100 * 100)) ] || fail "the player moved only from ($x0, $z0) to ($x1, $z1)"

log "a quit request ends the game with exit code 0"
kill -TERM "$E2E_GAME_PID"
e2e_wait_exit 10 || fail "the game did not quit"
[ "$E2E_EXIT" -eq 0 ] || fail "exit code $E2E_EXIT after the quit request"

log "passed"
