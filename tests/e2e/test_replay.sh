#!/usr/bin/env bash
# Whole games on the generated pack, headless: the autopilot wins on Easy and records
# the game; the replay runs with the recorded state to the last frame; the replay is
# refused against a changed pack and when damaged; a game left idle ends lost when the
# clock runs out.
source "$(dirname "$0")/lib.sh"
e2e_autopilot_paths "$1"
e2e_setup
cd "$E2E_DIR/work"

log "the autopilot wins the island on Easy, and its game is recorded"
"$PILOT" --data "$PACK" --record win.replay >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr" \
  || fail "the autopilot did not win: $(cat "$E2E_DIR/stdout" "$E2E_DIR/stderr")"
grep -q "^Game 1: won, score [0-9]*, eggs 5 species" "$E2E_DIR/stdout" || fail "no win reported"
grep -q "^Recorded [0-9]* frames to win.replay" "$E2E_DIR/stdout" || fail "the game was not recorded"
frames=$(sed -n 's/^Recorded \([0-9]*\) frames.*/\1/p' "$E2E_DIR/stdout")

log "the recorded game plays back with the same state on every one of its $frames frames"
"$GAME" --headless --data "$PACK" --replay win.replay >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr" \
  || fail "the replay did not match: $(cat "$E2E_DIR/stdout")"
grep -q "^Game won, .* $frames frames$" "$E2E_DIR/stdout" || fail "the replayed game did not end as recorded"
grep -qx "replay matched: $frames frames with the recorded game state" "$E2E_DIR/stdout" || fail "no match reported"

log "a changed pack refuses the replay"
cp -r "$PACK" changed
printf 'x' >>changed/Audio/SoundBank/Jump.aiff
status=0
"$GAME" --headless --data changed --replay win.replay >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr" || status=$?
[ "$status" -eq 1 ] || fail "exit status $status for a replay made with other data"
grep -q "the replay was made with other game data" "$E2E_DIR/stderr" || fail "no clear refusal: $(cat "$E2E_DIR/stderr")"
grep -q "^Game" "$E2E_DIR/stdout" && fail "a game was played against the changed pack"

log "damaged replays are refused with a clear message"
head -c 1000 win.replay >cut.replay
printf 'GRVR\0\0\0\3' >newer.replay
for bad in cut.replay newer.replay; do
  status=0
  "$GAME" --headless --data "$PACK" --replay "$bad" >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr" || status=$?
  [ "$status" -eq 1 ] || fail "exit status $status for $bad"
done
grep -q "another version of the game (replay format 3" "$E2E_DIR/stderr" || fail "no version refusal: $(cat "$E2E_DIR/stderr")"

log "a game left idle ends lost when the clock runs out"
"$GAME" --headless --data "$PACK" >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr" || fail "the idle game failed"
grep -q "^Game lost, score 0, eggs 0 species (0 saved), 0.0 s left, 2 lives, [0-9]* frames$" "$E2E_DIR/stdout" \
  || fail "the idle game did not end lost on time: $(cat "$E2E_DIR/stdout")"
log "all passed"
