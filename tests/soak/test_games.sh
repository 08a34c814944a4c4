#!/usr/bin/env bash
# Back-to-back whole games in one process each, as the sanitizer build runs them: the
# autopilot wins two games on Easy in a row, then wins one on Extreme and records it, and
# the game binary plays that recording back headless to its last frame. Under
# AddressSanitizer with leak checking, any bad access or leak ends a run with an error;
# the autopilot also checks that the Memory Manager is back at its baseline after
# every game (exit status 4 otherwise).
here=$(realpath "$(dirname "$0")")
source "$here/../e2e/lib.sh"
e2e_autopilot_paths "$1"
[ -d "$PACK/Terrain" ] || { echo "SKIPPED: no generated pack at $PACK" >&2; exit 77; }
e2e_setup
cd "$E2E_DIR/work"

# The leak check runs after SDL has quit and unloaded Mesa's driver, whose process-long
# allocations then belong to no module and cannot be suppressed by its name: keep the
# driver loaded to the end. The suppressions are those of the test binaries.
sed -n 's/.*"\(leak:[^\\]*\)\\n".*/\1/p' "$here/../support/LeakSuppressions.cpp" >"$E2E_DIR/lsan.supp"
export LSAN_OPTIONS="suppressions=$E2E_DIR/lsan.supp ${LSAN_OPTIONS:-}"
export ASAN_OPTIONS="verify_asan_link_order=0:${ASAN_OPTIONS:-}"
driver=$(find /usr/lib -name swrast_dri.so 2>/dev/null | head -n 1)
sanitized() { LD_PRELOAD="$driver" "$@"; }

log "two games on Easy in one process"
sanitized "$PILOT" --data "$PACK" --games 2 >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr" || fail "exit status $?"
[ "$(grep -c '^Game [0-9]*: won, ' "$E2E_DIR/stdout")" -eq 2 ] || fail "not two won games"

log "a game on Extreme, recorded"
sanitized "$PILOT" --data "$PACK" --extreme --record extreme.replay >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr" \
  || fail "exit status $?"
grep -q '^Game 1: won, ' "$E2E_DIR/stdout" || fail "the Extreme game was not won"
frames=$(sed -n 's/^Recorded \([0-9]*\) frames.*/\1/p' "$E2E_DIR/stdout")
[ -n "$frames" ] || fail "the game was not recorded"

log "the recording played back by the game ($frames frames)"
sanitized "$GAME" --headless --data "$PACK" --replay extreme.replay >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr" \
  || fail "exit status $?"
grep -qx "replay matched: $frames frames with the recorded game state" "$E2E_DIR/stdout" || fail "the replay did not match"
log "all passed"
