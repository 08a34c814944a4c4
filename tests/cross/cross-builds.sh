#!/usr/bin/env bash
# Two builds of the game by different compilers must behave as one: the content
# generators write byte-identical Data, and a game recorded by either build plays back
# in the other with the same state on every frame. Any order of evaluation left to
# the compiler, or any floating-point difference, shows up here.
#
#   tests/cross/cross-builds.sh BUILD_A BUILD_B [SEED...]
#
# Each build folder holds gorvalix, tools/gorvalix_autopilot and the Data it
# generated. For each seed (default 1 and 7) the autopilot's game is recorded by one
# build and replayed by the other, both ways; a game started from the menu with real
# key presses under Xvfb is too.
source "$(dirname "$0")/../e2e/lib.sh"
set -eo pipefail

[ $# -ge 2 ] || { echo "usage: $0 BUILD_A BUILD_B [SEED...]" >&2; exit 2; }
builds=("$(realpath "$1")" "$(realpath "$2")")
shift 2
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 7)
for build in "${builds[@]}"; do
  for binary in gorvalix tools/gorvalix_autopilot; do
    [ -x "$build/$binary" ] || fail "$build/$binary is not built"
  done
  [ -d "$build/Data/Skeletons" ] || fail "no generated Data folder in $build"
done
# A sanitizer build stops at its first finding. Leaks are the soak's to find (they
# need the GL driver's suppressions); here they would only fail the windowed games.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

log "the two builds generate byte-identical Data"
differ=$(diff -rq "${builds[0]}/Data" "${builds[1]}/Data") || fail "the generated Data differs: $differ"

e2e_setup
PACK="${builds[0]}/Data"
# The preferences file is the same whichever build writes it; the first build makes
# it, since the sanitizer build's missing-data alert box at times never takes its key.
export E2E_PREFS_GAME="${builds[0]}/gorvalix"

# Plays replay $2 back headless with build $1 (in the work folder, whose Data the
# menu games use; autopilot games name the pack) and fails unless every one of the
# $3 recorded frames matched.
play_back() {
  local build=$1 replay=$2 frames=$3
  shift 3
  (cd "$E2E_DIR/work" && "$build/gorvalix" --headless "$@" --replay "$replay") \
    >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr" \
    || fail "$(basename "$build") did not play back $(basename "$replay"): $(cat "$E2E_DIR/stdout" "$E2E_DIR/stderr")"
  grep -qx "replay matched: $frames frames with the recorded game state" "$E2E_DIR/stdout" \
    || fail "$(basename "$build") played back $(basename "$replay") differently: $(cat "$E2E_DIR/stdout")"
}

for seed in "${seeds[@]}"; do
  for from in 0 1; do
    recorder=${builds[$from]} player=${builds[$((1 - from))]}
    replay="$E2E_DIR/autopilot-$seed-$from.replay"
    log "the autopilot's game on seed $seed, recorded by $(basename "$recorder"), replayed by $(basename "$player")"
    "$recorder/tools/gorvalix_autopilot" --data "$PACK" --seed "$seed" --record "$replay" \
      >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr" || true
    grep -q "^Recorded [0-9]* frames to $replay$" "$E2E_DIR/stdout" \
      || fail "the autopilot did not record its game: $(cat "$E2E_DIR/stdout" "$E2E_DIR/stderr")"
    play_back "$player" "$replay" "$(sed -n 's/^Recorded \([0-9]*\) frames.*/\1/p' "$E2E_DIR/stdout")" --data "$PACK"
  done
done

for from in 0 1; do
  recorder=${builds[$from]} player=${builds[$((1 - from))]}
  replay="$E2E_DIR/menu-$from.replay"
  log "a game started from the menu, recorded by $(basename "$recorder"), replayed by $(basename "$player")"
  e2e_record_menu_game "$recorder/gorvalix" "$replay"
  play_back "$player" "$replay" "$E2E_FRAMES"
done
log "passed"
