#!/usr/bin/env bash
# SIGTERM and SIGINT end the game promptly with its clean quit (preferences saved),
# also while a message box waits for a click that never comes.
source "$(dirname "$0")/lib.sh"
GAME=$(realpath "$1")
e2e_setup
prefs="$XDG_CONFIG_HOME/Gorvalix/Prefs"

# Sends signal $1 to the game; it must be gone within 5 s with exit code 0, its box
# with it, and have written its preferences.
expect_clean_quit_on() {
  rm -f "$prefs"
  kill "-$1" "$E2E_GAME_PID"
  e2e_wait_exit 5 || fail "the game did not end within 5 s of SIG$1"
  [ "$E2E_EXIT" -eq 0 ] || fail "exit code $E2E_EXIT after SIG$1"
  [ -z "$(e2e_find_message_box Gorvalix)" ] || fail "a message box stayed up after SIG$1"
  [ "$(stat -c %s "$prefs" 2>/dev/null)" = 464 ] || fail "no preferences saved after SIG$1"
}

log "SIGTERM while the fatal alert of a missing Data folder is up"
# Only the controller mappings, so that the one alert is the missing-data one.
mkdir -p "$E2E_DIR/empty/Data/System"
cp "$(dirname "$GAME")/Data/System/gamecontrollerdb.txt" "$E2E_DIR/empty/Data/System/"
(cd "$E2E_DIR/empty" && exec "$GAME" >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr") &
E2E_GAME_PID=$!
e2e_wait_message_box "Gorvalix: Fatal Alert" 60 >/dev/null || fail "no fatal alert box"
expect_clean_quit_on TERM

log "SIGINT while a non-fatal alert (no controller database) is up"
e2e_generated_data "$GAME"
rm -f "$E2E_DIR/work/Data/System/gamecontrollerdb.txt"
e2e_start_game "$GAME"
e2e_wait_message_box "Gorvalix" 60 >/dev/null || fail "no controller-database alert"
expect_clean_quit_on INT
grep -q "could not show the message box" "$E2E_DIR/stderr" && fail "the closed box was reported as not shown"

log "SIGTERM with no box up"
e2e_generated_data "$GAME"
e2e_start_game "$GAME"
e2e_wait_window '^Gorvalix' 60 >/dev/null || fail "no game window; stderr: $(cat "$E2E_DIR/stderr")"
sleep 1
expect_clean_quit_on TERM

log "passed"
