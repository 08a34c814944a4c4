#!/usr/bin/env bash
# The command line of the real binary: help, version and refused options without a
# window; --data and GORVALIX_DATA choosing a copy of the pack over a broken Data
# folder; the missing-folder alert naming the places searched; --windowed not saved;
# a damaged data file named on stderr with the --check-data hint.
source "$(dirname "$0")/lib.sh"
GAME=$(realpath "$1")
PACK="$(dirname "$GAME")/Data"
e2e_setup

# Runs the binary without any display: a window or message box attempt would end in
# an uncaught exception or a stderr note, never in the expected quiet exit.
run_headless() {
  (cd "$E2E_DIR/work" && exec env -u DISPLAY "$GAME" "$@" >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr")
}

log "--help and --version print and exit 0"
run_headless --help || fail "--help exited $?"
grep -q "^Usage: gorvalix \[OPTION\]" "$E2E_DIR/stdout" || fail "no usage on stdout"
grep -q -- "--check-data \[DIR\]" "$E2E_DIR/stdout" || fail "--check-data missing from the usage"
[ ! -s "$E2E_DIR/stderr" ] || fail "--help wrote to stderr"
run_headless --version || fail "--version exited $?"
[ "$(cat "$E2E_DIR/stdout")" = "Gorvalix 1.4.4" ] || fail "version text: $(cat "$E2E_DIR/stdout")"

log "a bad option or a missing argument: the usage on stderr, exit 2, nothing else"
for args in "--bogus" "--data" "-x" "stray" "--windowed=yes"; do
  # shellcheck disable=SC2086
  run_headless $args
  status=$?
  [ "$status" -eq 2 ] || fail "'$args' exited $status"
  grep -q "^Usage: gorvalix" "$E2E_DIR/stderr" || fail "'$args': no usage on stderr"
  [ ! -s "$E2E_DIR/stdout" ] || fail "'$args' wrote to stdout: $(cat "$E2E_DIR/stdout")"
  grep -q "Uncaught\|message box" "$E2E_DIR/stderr" && fail "'$args' tried to start the game"
done

# A broken Data folder in the working directory: it has Skeletons, so it would be
# taken, but nothing else, so the game would stop at its first picture.
mkdir -p "$E2E_DIR/work/Data/Skeletons" "$E2E_DIR/work/Data/System"
cp "$PACK/System/gamecontrollerdb.txt" "$E2E_DIR/work/Data/System/"
cp -r "$PACK" "$E2E_DIR/pack"

# Starts the game ($@ are its options), waits for its window and makes sure no alert
# is up a moment later; then quits it with SIGTERM.
expect_game_runs() {
  (cd "$E2E_DIR/work" && exec "$GAME" "$@" >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr") &
  E2E_GAME_PID=$!
  e2e_wait_window '^Gorvalix' 60 >/dev/null || fail "no game window with $*"
  sleep 3  # the boot slideshow loads its pictures
  [ -z "$(e2e_find_message_box Gorvalix)" ] || fail "an alert is up with $*: $(cat "$E2E_DIR/stdout")"
  kill -0 "$E2E_GAME_PID" 2>/dev/null || fail "the game ended with $*"
  kill -TERM "$E2E_GAME_PID"
  e2e_wait_exit 5 || fail "the game did not quit on SIGTERM"
  [ "$E2E_EXIT" -eq 0 ] || fail "exit code $E2E_EXIT with $*"
}

log "--data chooses the copy of the pack over ./Data"
expect_game_runs --windowed --data "$E2E_DIR/pack"

log "GORVALIX_DATA chooses the copy too"
GORVALIX_DATA="$E2E_DIR/pack" expect_game_runs --windowed

log "--data comes before GORVALIX_DATA"
GORVALIX_DATA="$E2E_DIR/work/Data" expect_game_runs --windowed --data="$E2E_DIR/pack"

# Without a data folder the controller database is missing too: that alert comes first.
dismiss_controller_alert() {
  local box
  box=$(e2e_wait_message_box "Gorvalix" 60) || fail "no controller-database alert"
  e2e_key "$box" Return
}

log "a folder that is not there: the alert names it"
(cd "$E2E_DIR/work" && exec "$GAME" --windowed --data "$E2E_DIR/nowhere" >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr") &
E2E_GAME_PID=$!
dismiss_controller_alert
box=$(e2e_wait_message_box "Gorvalix: Fatal Alert" 60) || fail "no fatal alert for a missing --data folder"
grep -qx "GORVALIX FATAL ALERT: Cannot locate the Gorvalix Data folder." "$E2E_DIR/stdout" || fail "alert line missing"
grep -qF "$E2E_DIR/nowhere (--data)" "$E2E_DIR/stdout" || fail "the alert does not name the folder"
e2e_key "$box" Return
e2e_wait_exit 10 || fail "the game did not exit after the alert"

log "no Data anywhere: the alert names every place searched"
# A lone copy of the program, so that no Data sits beside it or in its prefix.
mkdir -p "$E2E_DIR/empty" "$E2E_DIR/lone/bin"
cp "$GAME" "$E2E_DIR/lone/bin/"
(cd "$E2E_DIR/empty" && exec "$E2E_DIR/lone/bin/gorvalix" --windowed >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr") &
E2E_GAME_PID=$!
dismiss_controller_alert
box=$(e2e_wait_message_box "Gorvalix: Fatal Alert" 60) || fail "no fatal alert without a data folder"
for place in "$E2E_DIR/empty/Data (working directory)" "$E2E_DIR/lone/bin/Data (beside the program)" \
  "$E2E_DIR/lone/share/gorvalix/Data (installed)"; do
  grep -qF "$place" "$E2E_DIR/stdout" || fail "the alert does not name '$place': $(cat "$E2E_DIR/stdout")"
done
e2e_key "$box" Return
e2e_wait_exit 10 || fail "the game did not exit after the alert"

log "--windowed holds for the run only: quitting from the menu saves the stored fullscreen setting"
prefs="$XDG_CONFIG_HOME/Gorvalix/Prefs"
[ "$(od -An -tu1 -j 37 -N 1 "$prefs" | tr -d ' ')" = 1 ] || fail "the alert did not save fullscreen preferences"
(cd "$E2E_DIR/work" && exec "$GAME" --windowed --data "$E2E_DIR/pack" >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr") &
E2E_GAME_PID=$!
win=$(e2e_wait_window '^Gorvalix' 60) || fail "no game window"
e2e_play_to_title "$win"
e2e_quit_from_menu "$win"
[ "$E2E_EXIT" -eq 0 ] || fail "exit code $E2E_EXIT after quitting"
[ "$(od -An -tu1 -j 37 -N 1 "$prefs" | tr -d ' ')" = 1 ] || fail "--windowed was saved in the preferences"

log "a truncated model file: the uncaught-exception box, and the file and the hint on stderr"
head -c 1000 "$PACK/Models/Title.3dmf" >"$E2E_DIR/pack/Models/Title.3dmf"
(cd "$E2E_DIR/work" && exec "$GAME" --windowed --data "$E2E_DIR/pack" >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr") &
E2E_GAME_PID=$!
win=$(e2e_wait_window '^Gorvalix' 60) || fail "no game window"
# Through the boot slideshow to the intro, which loads the title models.
box=""
for _ in $(seq 20); do
  box=$(e2e_find_message_box "Uncaught Exception")
  [ -n "$box" ] && break
  kill -0 "$E2E_GAME_PID" 2>/dev/null || break
  e2e_press "$win" space
  sleep 0.75
done
[ -n "$box" ] || fail "no \"Uncaught Exception\" box"
grep -q "^Uncaught exception: Read past end of stream!" "$E2E_DIR/stderr" || fail "stderr: $(cat "$E2E_DIR/stderr")"
grep -qF "$E2E_DIR/pack/Models/Title.3dmf" "$E2E_DIR/stderr" || fail "stderr does not name the file"
grep -qF -- "--check-data" "$E2E_DIR/stderr" || fail "stderr has no --check-data hint"
e2e_key "$box" Return
e2e_wait_exit 10 || fail "the game did not exit after the box"
[ "$E2E_EXIT" -eq 1 ] || fail "exit code $E2E_EXIT after the uncaught exception"

log "passed"
