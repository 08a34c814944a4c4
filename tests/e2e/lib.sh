# Shared helpers of the end-to-end tests: a private Xvfb, the game started in a
# scratch folder, and its windows and message boxes found and driven with xdotool.
# Each test script sources this file and calls e2e_setup first.

set -u

fail() {
  echo "FAIL: $*" >&2
  e2e_game_report >&2
  exit 1
}

# Says what the game was doing when a test failed: whether it still runs, and the
# end of what it printed.
e2e_game_report() {
  [ -n "${E2E_DIR:-}" ] || return 0
  if [ -n "${E2E_GAME_PID:-}" ]; then
    if kill -0 "$E2E_GAME_PID" 2>/dev/null; then
      echo "[e2e] the game (pid $E2E_GAME_PID) is still running; where its threads wait:"
      local task
      for task in /proc/"$E2E_GAME_PID"/task/*; do
        echo "  $(cat "$task/comm" 2>/dev/null): $(cat "$task/wchan" 2>/dev/null)"
      done
      echo "[e2e] the windows on the display:"
      xwininfo -root -children 2>/dev/null | grep '^ *0x' | head -n 20
    else
      echo "[e2e] the game (pid $E2E_GAME_PID) has exited"
    fi
  fi
  if [ -n "${E2E_XVFB_PID:-}" ] && ! kill -0 "$E2E_XVFB_PID" 2>/dev/null; then
    echo "[e2e] Xvfb (pid $E2E_XVFB_PID) has exited"
  fi
  if [ -s "$E2E_DIR/xvfb.log" ]; then
    echo "[e2e] Xvfb's log (last 20 lines):"
    tail -n 20 "$E2E_DIR/xvfb.log"
  fi
  local f
  for f in stdout stderr; do
    if [ -s "$E2E_DIR/$f" ]; then
      echo "[e2e] the game's $f (last 40 lines):"
      tail -n 40 "$E2E_DIR/$f"
    fi
  done
}
log() { echo "[e2e] $*" >&2; }

# Runs the command $2... every 0.3 s until it succeeds or $1 seconds have passed (then
# returns 1). Screens take their time to load and fade in on a busy machine, so a test
# waits for what it expects to see rather than sleeping a fixed time and looking once.
e2e_until() {
  local limit=$1 end
  shift
  end=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.3
  done
}

# Starts Xvfb on a free display (1280 x 1024) and makes a scratch folder with its own
# preferences base; both go away when the script exits.
e2e_setup() {
  E2E_DIR=$(mktemp -d /tmp/gorvalix-e2e-XXXXXX)
  export XDG_CONFIG_HOME="$E2E_DIR/config"
  export SDL_AUDIODRIVER=dummy
  # The game reads the Data folder of its working directory only, as the tests set it
  # up: without this it would fall back to the Data generated beside the binary.
  # Tests of the search itself unset it.
  export GORVALIX_DATA=Data
  # llvmpipe draws in the game's own thread: the game then keeps to one processor and
  # leaves the others to the unit tests that ctest runs beside it. The tests play in
  # real time, so fewer frames a second do not make them longer.
  export LP_NUM_THREADS=0
  mkdir -p "$XDG_CONFIG_HOME" "$E2E_DIR/work"

  # Xvfb picks a free display itself and writes its number (-displayfd), so parallel
  # tests that also start servers can never end up on the same display. -noreset: by
  # default the server resets whenever its last client leaves, which here is every
  # time a game quits, just as the next game connects.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$E2E_DIR/display" >"$E2E_DIR/xvfb.log" 2>&1 &
  E2E_XVFB_PID=$!
  trap e2e_cleanup EXIT
  for _ in $(seq 100); do
    if [ -s "$E2E_DIR/display" ]; then
      export DISPLAY=":$(head -n 1 "$E2E_DIR/display")"
      xdpyinfo >/dev/null 2>&1 && return 0
    fi
    sleep 0.1
  done
  fail "Xvfb did not start"
}

e2e_cleanup() {
  [ -n "${E2E_GAME_PID:-}" ] && kill -9 "$E2E_GAME_PID" 2>/dev/null
  [ -n "${E2E_XVFB_PID:-}" ] && kill "$E2E_XVFB_PID" 2>/dev/null
  wait 2>/dev/null
  [ -n "${E2E_KEEP:-}" ] || rm -rf "$E2E_DIR"
}

# Starts the game binary $1 with the options $2... in the work folder; output goes to
# $E2E_DIR/stdout|stderr.
e2e_start_game() {
  (cd "$E2E_DIR/work" && exec "$@" >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr") &
  E2E_GAME_PID=$!
}

# Waits for the game to exit within $1 seconds; sets E2E_EXIT to its exit code.
e2e_wait_exit() {
  local limit=$1 waited=0
  while kill -0 "$E2E_GAME_PID" 2>/dev/null; do
    [ "$waited" -ge $((limit * 10)) ] && return 1
    sleep 0.1
    waited=$((waited + 1))
  done
  wait "$E2E_GAME_PID"
  E2E_EXIT=$?
  E2E_GAME_PID=""
  return 0
}

# Prints the ids of visible top-level windows whose name matches the pattern $1.
e2e_find_windows() {
  xdotool search --onlyvisible --name "$1" 2>/dev/null
}

# Waits up to $2 seconds for a window matching $1; prints its id.
e2e_wait_window() {
  local pattern=$1 limit=$2 ids
  for _ in $(seq $((limit * 10))); do
    ids=$(e2e_find_windows "$pattern")
    if [ -n "$ids" ]; then echo "$ids"; return 0; fi
    kill -0 "$E2E_GAME_PID" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# SDL message boxes carry only a UTF-8 name, which xdotool does not match: find them
# in the window tree by their quoted title. Prints the id of the first one.
e2e_find_message_box() {
  xwininfo -root -tree 2>/dev/null | grep -F "\"$1\"" | awk '{print $1}' | head -n 1
}

e2e_wait_message_box() {
  local title=$1 limit=$2 id
  for _ in $(seq $((limit * 10))); do
    id=$(e2e_find_message_box "$title")
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    kill -0 "$E2E_GAME_PID" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Exits 77 (skipped) when the pack generated beside the game binary $1 lacks any of
# the files $2... (paths below Data, in any letter case).
e2e_need_pack_files() {
  local pack missing="" f
  pack="$(dirname "$(realpath "$1")")/Data"
  shift
  for f in "$@"; do
    [ -n "$(find "$pack" -ipath "$pack/$f" 2>/dev/null | head -n 1)" ] || missing="$missing $f"
  done
  if [ -n "$missing" ]; then
    echo "[e2e] SKIPPED: the generated pack lacks:$missing" >&2
    exit 77
  fi
}

# Copies the content pack the build generated beside the game binary $1 into the
# work folder.
e2e_generated_data() {
  local pack
  pack="$(dirname "$(realpath "$1")")/Data"
  [ -d "$pack/Skeletons" ] || fail "no generated Data folder at $pack"
  rm -rf "$E2E_DIR/work/Data"
  cp -r "$pack" "$E2E_DIR/work/Data"
}

# Sets byte $1 of the stored preferences to $2 (0 or 1).
e2e_pref_byte() {
  printf "\\$2" | dd of="$XDG_CONFIG_HOME/Gorvalix/Prefs" bs=1 seek="$1" conv=notrunc status=none
}

# Stores preferences with the defaults but a window instead of fullscreen: without a
# window manager, Xvfb never resizes a fullscreen window, so the game would draw for
# the whole screen into a window of the old size. The game writes its defaults when
# it stops at the missing-data alert; the fullscreen byte (offset 37) is then cleared.
e2e_windowed_prefs() {
  local empty="$E2E_DIR/empty" box
  # Only the controller mappings, so the one alert is the missing-data one.
  mkdir -p "$empty/Data/System"
  cp "$(dirname "$(realpath "$1")")/Data/System/gamecontrollerdb.txt" "$empty/Data/System/"
  (cd "$empty" && exec "$1" >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr") &
  E2E_GAME_PID=$!
  box=$(e2e_wait_message_box "Gorvalix: Fatal Alert" 60) || fail "no alert while making the preferences"
  e2e_key "$box" Return
  e2e_wait_exit 10 || fail "the game did not stop after the alert"
  e2e_pref_byte 37 0
}

# Fails unless the game still runs.
e2e_alive() {
  kill -0 "$E2E_GAME_PID" 2>/dev/null || fail "the game ended early; stderr: $(cat "$E2E_DIR/stderr")"
}

# Fails when a message box of the game is up.
e2e_no_box() {
  [ -z "$(e2e_find_message_box Gorvalix)" ] || fail "an unexpected message box is up: $(cat "$E2E_DIR/stdout")"
}

# Sends X key names ($2...) to window $1 (xdotool's focus warnings under a bare Xvfb
# are noise).
e2e_key() {
  local window=$1; shift
  xdotool key --window "$window" "$@" 2>/dev/null
}

# Presses and releases each key ($2...) on window $1, holding each for a tenth of a
# second: the game samples the keyboard once per frame, so a press and release in the
# same frame would go unseen.
e2e_press() {
  local window=$1 key; shift
  for key in "$@"; do
    xdotool keydown --window "$window" "$key" 2>/dev/null
    sleep 0.1
    xdotool keyup --window "$window" "$key" 2>/dev/null
    sleep 0.15
  done
}

# Saves a PNG of window $1 as $2.
e2e_screenshot() {
  import -window "$1" "$2" 2>/dev/null || fail "could not take a screenshot of window $1"
}

# Counts the pixels of PNG $1 in the rectangle x y w h ($2..$5) whose red, green and
# blue are each within $9 of $6 $7 $8.
e2e_count_colour() {
  local png=$1 x=$2 y=$3 w=$4 h=$5 r=$6 g=$7 b=$8 tol=$9
  convert "$png" -crop "${w}x${h}+${x}+${y}" +repage -depth 8 txt:- 2>/dev/null |
    awk -F'[(),]' -v r="$r" -v g="$g" -v b="$b" -v t="$tol" '
      function abs(v) { return v < 0 ? -v : v }
      /^[0-9]/ && abs($3 - r) <= t && abs($4 - g) <= t && abs($5 - b) <= t { n++ }
      END { print n + 0 }'
}

# Counts the pixels of a quarter-size sample of PNG $1 for which the ImageMagick fx
# expression $2 (over r, g, b from 0 to 1) holds. Sampling keeps the colours exact and
# takes a fraction of e2e_count_colour's time, which matters while a screen is short.
e2e_count_where() {
  convert "$1" -sample 25% -fx "($2) ? 1 : 0" -format '%[fx:int(mean * w * h + 0.5)]' info: 2>/dev/null
}

# The mean brightness (0..255) of PNG $1.
e2e_mean_brightness() {
  convert "$1" -colorspace Gray -format '%[fx:int(mean*255)]' info: 2>/dev/null
}


# From the boot slideshow to the title screen of a game started in window $1: the
# first card waits two seconds for its prompt, Space then advances each card and
# skips the intro.
e2e_play_to_title() {
  local win=$1
  sleep 2.6
  e2e_press "$win" space
  sleep 1
  e2e_press "$win" space
  sleep 1.5
  e2e_press "$win" space
  sleep 2
}

# From the title screen of window $1: Space opens the main menu on its first item;
# Left, Left turns the carousel to Quit. Sets E2E_EXIT.
e2e_quit_from_menu() {
  local win=$1
  e2e_press "$win" space
  sleep 1.5
  e2e_press "$win" Left
  sleep 0.8
  e2e_press "$win" Left
  sleep 0.8
  e2e_press "$win" space
  e2e_wait_exit 10 || fail "the game did not quit from the menu"
}

# The game's binary ($1), the autopilot built beside it and the generated pack:
# sets GAME, PILOT and PACK, or skips the test (exit 77) when the autopilot is absent.
e2e_autopilot_paths() {
  GAME=$(realpath "$1")
  PILOT="$(dirname "$GAME")/tools/gorvalix_autopilot"
  PACK="$(dirname "$GAME")/Data"
  [ -x "$PILOT" ] || { echo "[e2e] SKIPPED: gorvalix_autopilot is not built" >&2; exit 77; }
}

# Records a game started from the menu by game binary $1 into the replay file $2, with
# real key presses: from the title through the main menu into a game, a few seconds
# of play (walking, turning, jumping, shooting), then QUIT in the pause menu; the
# game is then asked to quit. Sets E2E_FRAMES to the number of frames recorded.
# $E2E_PREFS_GAME, when set, is the binary that makes the preferences file instead.
e2e_record_menu_game() {
  local game=$1 replay=$2 win start
  GORVALIX_DATA="$E2E_DIR/empty/Data" e2e_windowed_prefs "${E2E_PREFS_GAME:-$game}"
  # "Debug Info in Title Bar" (byte 45) on: the title shows the player's position.
  e2e_pref_byte 45 1
  e2e_generated_data "$game"
  e2e_start_game "$game" --record "$replay"
  win=$(e2e_wait_window '^Gorvalix' 60) || fail "no game window; stderr: $(cat "$E2E_DIR/stderr")"

  position() {
    xdotool getwindowname "$win" | sed -n 's/.* x:\(-\{0,1\}[0-9]*\) z:\(-\{0,1\}[0-9]*\)$/\1 \2/p'
  }
  settled() {
    start=$(position)
    [ -n "$start" ] && sleep 1 && [ "$(position)" = "$start" ]
  }
  recorded() { grep -q "^Recorded [0-9]* frames to $replay$" "$E2E_DIR/stdout"; }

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
  E2E_FRAMES=$(sed -n 's/^Recorded \([0-9]*\) frames.*/\1/p' "$E2E_DIR/stdout")
  kill -TERM "$E2E_GAME_PID"
  e2e_wait_exit 30 || fail "the game did not quit"
  [ "$E2E_EXIT" -eq 0 ] || fail "exit code $E2E_EXIT after the quit request"
}

