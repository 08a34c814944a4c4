#!/usr/bin/env bash
# Start-up and quitting of the real binary under Xvfb: the window's title and size, a
# quit request ending the process, and the missing-data fatal alert.
source "$(dirname "$0")/lib.sh"
GAME=$(realpath "$1")
e2e_setup

# A controller database with one mapping, so that no "Couldn't load" alert appears.
controller_db() {
  mkdir -p "$E2E_DIR/work/Data/System"
  echo '03000000de280000ff11000001000000,Steam Virtual Gamepad,a:b0,b:b1,back:b6,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b4,leftstick:b8,lefttrigger:+a2,leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b9,righttrigger:-a2,rightx:a3,righty:a4,start:b7,x:b2,y:b3,platform:Linux,' \
    >"$E2E_DIR/work/Data/System/gamecontrollerdb.txt"
}

log "without Data/Skeletons: fatal alert, preferences saved, exit 0"
controller_db
e2e_start_game "$GAME"
box=$(e2e_wait_message_box "Gorvalix: Fatal Alert" 60) || fail "no fatal alert box"
grep -qx "GORVALIX FATAL ALERT: Cannot locate the Gorvalix Data folder." "$E2E_DIR/stdout" \
  || fail "fatal alert line missing; stdout: $(cat "$E2E_DIR/stdout")"
e2e_key "$box" Return
e2e_wait_exit 10 || fail "the game did not exit after the box was dismissed"
[ "$E2E_EXIT" -eq 0 ] || fail "exit code $E2E_EXIT after the fatal alert"
prefs="$XDG_CONFIG_HOME/Gorvalix/Prefs"
[ -f "$prefs" ] || fail "no preferences file at $prefs"
[ "$(stat -c %s "$prefs")" -eq 464 ] || fail "preferences file is $(stat -c %s "$prefs") bytes"
[ "$(head -c 17 "$prefs")" = "Gorvalix Prefs v5" ] || fail "preferences magic is wrong"

log "with Data/Skeletons: one 853 x 640 window titled \"Gorvalix 1.4.4\"; SIGTERM quits with 0"
e2e_generated_data "$GAME"
e2e_start_game "$GAME"
e2e_wait_window '^Gorvalix' 60 >/dev/null || fail "no game window; stderr: $(cat "$E2E_DIR/stderr")"
sleep 0.5  # let fullscreen and the first frames settle
ids=$(e2e_find_windows '^Gorvalix')
[ "$(echo "$ids" | wc -l)" -eq 1 ] || fail "expected one window, found: $ids"
title=$(xdotool getwindowname "$ids")
[ "$title" = "Gorvalix 1.4.4" ] || fail "window title is \"$title\""
geometry=$(xdotool getwindowgeometry "$ids" | awk '/Geometry/ {print $2}')
[ "$geometry" = "853x640" ] || fail "window geometry is $geometry"
[ -z "$(e2e_find_message_box Gorvalix)" ] || fail "an unexpected message box is up"

kill -TERM "$E2E_GAME_PID"
e2e_wait_exit 2 || fail "the game did not quit within 2 s of SIGTERM"
[ "$E2E_EXIT" -eq 0 ] || fail "exit code $E2E_EXIT after SIGTERM"

log "a missing controller database is a non-fatal alert; the game goes on"
rm "$E2E_DIR/work/Data/System/gamecontrollerdb.txt"
e2e_start_game "$GAME"
box=$(e2e_wait_message_box "Gorvalix" 60) || fail "no controller-database alert"
grep -qx "GORVALIX ALERT: Couldn't load gamecontrollerdb.txt! No big deal, but gamepads may not work." \
  "$E2E_DIR/stdout" || fail "controller alert line missing"
e2e_key "$box" Return
e2e_wait_window '^Gorvalix' 60 >/dev/null || fail "the game window did not come back after the alert"
kill -TERM "$E2E_GAME_PID"
e2e_wait_exit 2 || fail "the game did not quit within 2 s of SIGTERM"
[ "$E2E_EXIT" -eq 0 ] || fail "exit code $E2E_EXIT"

log "an error nobody handles: \"Uncaught Exception\" box and exit code 1"
# A working folder that no longer exists makes the file layer's start-up fail.
mkdir -p "$E2E_DIR/gone"
(cd "$E2E_DIR/gone" && rmdir "$E2E_DIR/gone" && exec "$GAME" >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr") &
E2E_GAME_PID=$!
box=$(e2e_wait_message_box "Uncaught Exception" 60) || fail "no \"Uncaught Exception\" box"
grep -q "^Uncaught exception: .*current_path" "$E2E_DIR/stderr" || fail "stderr: $(cat "$E2E_DIR/stderr")"
e2e_key "$box" Return
e2e_wait_exit 10 || fail "the game did not exit after the box"
[ "$E2E_EXIT" -eq 1 ] || fail "exit code $E2E_EXIT after an uncaught exception"

log "passed"
