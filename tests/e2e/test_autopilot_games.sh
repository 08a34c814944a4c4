#!/usr/bin/env bash
# Twenty autopilot games in a row in one process: every one is won, and after every one
# the Memory Manager's blocks and bytes are back at their count from before the first
# and the heap at its use after the second (the tool checks both; exit status 4 if not).
source "$(dirname "$0")/lib.sh"
e2e_autopilot_paths "$1"
e2e_setup

status=0
"$PILOT" --data "$PACK" --games 20 >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr" || status=$?
cat "$E2E_DIR/stdout" >&2
[ "$status" -ne 4 ] || fail "memory was not given back after a game"
[ "$status" -eq 0 ] || fail "exit status $status: $(cat "$E2E_DIR/stderr")"
[ "$(grep -c '^Game [0-9]*: won, .* Memory Manager +0 blocks +0 bytes' "$E2E_DIR/stdout")" -eq 20 ] \
  || fail "not twenty won games with the Memory Manager back at its baseline"
log "all passed"
