#!/usr/bin/env bash
# Twenty autopilot games in a row in one process: every one is won, and after every one
# the Memory Manager's blocks and bytes are back at their count from before the first
# and the heap within the tool's small slack of its use then (the tool checks both;
# exit status 4 if not). Then five more without a display, where no buffer swap
# flushes the driver's work and textures freed at the end of a game could pile up.
source "$(dirname "$0")/lib.sh"
e2e_autopilot_paths "$1"
e2e_setup

# $1: a label, then the environment and the number of games.
play_games() {
  local label=$1 games=$2
  shift 2
  local status=0
  "$@" "$PILOT" --data "$PACK" --games "$games" >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr" || status=$?
  cat "$E2E_DIR/stdout" >&2
  [ "$status" -ne 4 ] || fail "$label: memory was not given back after a game"
  [ "$status" -eq 0 ] || fail "$label: exit status $status: $(cat "$E2E_DIR/stderr")"
  [ "$(grep -c '^Game [0-9]*: won, .* Memory Manager +0 blocks +0 bytes' "$E2E_DIR/stdout")" -eq "$games" ] \
    || fail "$label: not $games won games with the Memory Manager back at its baseline"
}

play_games "on Xvfb" 20 env
play_games "without a display" 5 env -u DISPLAY
log "all passed"
