#!/usr/bin/env bash
# A game recorded from the menu (--record) plays back headless as it ran: real key
# presses from the title through the main menu into a game, a few seconds of play
# (walking, turning, jumping, shooting), then QUIT in the pause menu. The recording,
# played back with --headless --replay, must end lost (a quit game is lost) with the
# same state on every frame.
source "$(dirname "$0")/lib.sh"
GAME=$(realpath "$1")

e2e_need_pack_files "$GAME" terrain/level1.trt terrain/level1.ter models/Global_Models.3dmf \
  models/Level1_Models.3dmf images/Infobar.tga

e2e_setup
GORVALIX_DATA="$E2E_DIR/empty/Data" e2e_windowed_prefs "$GAME"
# "Debug Info in Title Bar" (byte 45) on: the title shows the player's position.
e2e_pref_byte 45 1
e2e_generated_data "$GAME"
e2e_start_game "$GAME" --record "$E2E_DIR/game.replay"
win=$(e2e_wait_window '^Gorvalix' 60) || fail "no game window; stderr: $(cat "$E2E_DIR/stderr")"

position() {
  xdotool getwindowname "$win" | sed -n 's/.* x:\(-\{0,1\}[0-9]*\) z:\(-\{0,1\}[0-9]*\)$/\1 \2/p'
}
settled() {
  start=$(position)
  [ -n "$start" ] && sleep 1 && [ "$(position)" = "$start" ]
}
recorded() { grep -q "^Recorded [0-9]* frames to $E2E_DIR/game.replay$" "$E2E_DIR/stdout"; }

log "boot pictures, intro and title skipped; the first menu item starts a game"
e2e_play_to_title "$win"
e2e_press "$win" space
sleep 1.5
e2e_press "$win" space
sleep 6
e2e_until 60 settled || fail "the debug title shows no settled position: \"$(xdotool getwindowname "$win")\""
e2e_alive; e2e_no_box

log "playing: walking and turning, a jump (Alt) and shots (Space) on the way"
xdotool keydown --window "$win" Up 2>/dev/null
sleep 1
e2e_press "$win" Alt_L
xdotool keydown --window "$win" Left 2>/dev/null
sleep 0.7
xdotool keyup --window "$win" Left 2>/dev/null
e2e_press "$win" space space
sleep 0.5
xdotool keyup --window "$win" Up 2>/dev/null
e2e_press "$win" space
[ "$(position)" != "$start" ] || fail "the player did not move from $start"
e2e_alive; e2e_no_box

log "QUIT in the pause menu ends the game, which is recorded"
e2e_press "$win" Escape
sleep 1.5
e2e_press "$win" Down
sleep 0.5
e2e_press "$win" Return
e2e_until 60 recorded || fail "the game was not recorded: $(cat "$E2E_DIR/stdout")"
frames=$(sed -n 's/^Recorded \([0-9]*\) frames.*/\1/p' "$E2E_DIR/stdout")
kill -TERM "$E2E_GAME_PID"
e2e_wait_exit 30 || fail "the game did not quit"
[ "$E2E_EXIT" -eq 0 ] || fail "exit code $E2E_EXIT after the quit request"

log "the recording plays back headless with the same state on all $frames frames"
(cd "$E2E_DIR/work" && "$GAME" --headless --replay "$E2E_DIR/game.replay") >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr" \
  || fail "the replay did not match: $(cat "$E2E_DIR/stdout" "$E2E_DIR/stderr")"
grep -q "^Game lost, .* $frames frames$" "$E2E_DIR/stdout" || fail "the replayed game did not end as recorded"
grep -qx "replay matched: $frames frames with the recorded game state" "$E2E_DIR/stdout" || fail "no match reported"

log "passed"
