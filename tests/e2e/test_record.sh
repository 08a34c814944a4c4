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
e2e_record_menu_game "$GAME" "$E2E_DIR/game.replay"
frames=$E2E_FRAMES

log "the recording plays back headless with the same state on all $frames frames"
(cd "$E2E_DIR/work" && "$GAME" --headless --replay "$E2E_DIR/game.replay") >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr" \
  || fail "the replay did not match: $(cat "$E2E_DIR/stdout" "$E2E_DIR/stderr")"
grep -q "^Game lost, .* $frames frames$" "$E2E_DIR/stdout" || fail "the replayed game did not end as recorded"
grep -qx "replay matched: $frames frames with the recorded game state" "$E2E_DIR/stdout" || fail "no match reported"

log "passed"
