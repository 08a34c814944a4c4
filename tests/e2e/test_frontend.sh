#!/usr/bin/env bash
# The screens between games, driven by real key events with the generated content pack:
# boot slideshow, intro, title, main menu, settings, Configure Controls, the high-score
# table and quitting. A PNG of each screen is kept in the build folder
# (e2e-screens/) so a failure can be looked at.
source "$(dirname "$0")/lib.sh"
GAME=$(realpath "$1")
SHOTS="$(dirname "$GAME")/e2e-screens"
e2e_setup
mkdir -p "$SHOTS"
rm -f "$SHOTS"/*.png

e2e_windowed_prefs "$GAME"
e2e_generated_data "$GAME"
e2e_start_game "$GAME"
win=$(e2e_wait_window '^Gorvalix' 60) || fail "no game window; stderr: $(cat "$E2E_DIR/stderr")"

# The window is 853 x 640 and shows the 640 x 480 screen port scaled by 4/3.
port() { echo $(($1 * 4 / 3)); }
shot() { e2e_screenshot "$win" "$SHOTS/$1.png"; echo "$SHOTS/$1.png"; }
prefs_byte() { od -An -tu1 -j "$1" -N 1 "$XDG_CONFIG_HOME/Gorvalix/Prefs" | tr -d ' '; }
prefs_short() { od -An -td2 --endian=little -j "$1" -N 2 "$XDG_CONFIG_HOME/Gorvalix/Prefs" | tr -d ' '; }

# The boot picture carries the version overlay, grey 0xA5A5A5 behind its text, at the
# bottom left of the port; the second picture does not.
boot_overlay_pixels() { e2e_count_colour "$1" 0 "$(port 466)" "$(port 100)" "$(port 14)" 0xA5 0xA5 0xA5 6; }

# Each check below takes a screenshot and looks at it; e2e_until repeats it while the
# screen is still loading or fading in.
boot1_shown() { boot1=$(shot boot1); [ "$(boot_overlay_pixels "$boot1")" -gt 20 ]; }
prompt_shown() {
  prompt=$(shot boot1-prompt)
  [ "$(e2e_count_colour "$prompt" "$(port 494)" "$(port 466)" "$(port 140)" "$(port 12)" 255 255 255 30)" -gt 20 ]
}
boot2_shown() { boot2=$(shot boot2); [ "$(boot_overlay_pixels "$boot2")" -lt 5 ]; }
bright_shot() { local png; png=$(shot "$1"); [ "$(e2e_mean_brightness "$png")" -gt "$2" ]; }
# The carousel item facing the camera stands in the middle of the pane.
menu_shown() { menu=$(shot menu); [ "$(e2e_count_colour "$menu" 300 250 250 250 0 0 0 12)" -lt 60000 ]; }
settings_shown() {
  settings=$(shot settings)
  [ "$(e2e_count_colour "$settings" "$(port 120)" "$(port 38)" "$(port 200)" "$(port 14)" 0x60 0x60 0x60 8)" -gt 20 ]
}

log "boot slideshow: keys during the fade-in are ignored"
e2e_press "$win" space
sleep 1.6
e2e_alive; e2e_no_box
e2e_until 10 boot1_shown || fail "the first boot picture with its overlay is not showing"

log "boot slideshow: the prompt appears after two seconds"
e2e_until 10 prompt_shown || fail "no white continue prompt at the bottom right"

log "boot slideshow: Space advances to the second picture, then to the intro"
e2e_press "$win" space
e2e_until 10 boot2_shown || fail "the second boot picture did not replace the first"
sleep 1
e2e_press "$win" space
sleep 1.5
e2e_alive; e2e_no_box
shot intro >/dev/null

log "intro skipped; the title screen shows its scene"
e2e_press "$win" space
e2e_until 15 bright_shot title 20 || fail "the title screen is black"

log "main menu: Left and Right turn the carousel, the selection wraps"
e2e_press "$win" space
e2e_until 15 menu_shown || fail "nothing in the middle of the main menu"
e2e_alive; e2e_no_box
e2e_press "$win" Left
sleep 1
menu_left=$(shot menu-left)
[ "$(compare -metric AE "$menu" "$menu_left" null: 2>&1 | cut -d' ' -f1)" -gt 1000 ] || fail "Left did not turn the carousel"
# Item 4 (high scores) -> Right -> 0 -> Right -> 1, the settings.
e2e_press "$win" Right
sleep 0.8
e2e_press "$win" Right
sleep 0.8
e2e_press "$win" space

log "settings: the title in its colour, Game Difficulty and Music changed"
e2e_until 15 settings_shown || fail "no settings title in 0x606060"
e2e_alive; e2e_no_box
e2e_press "$win" Down Right
title_is() { [ "$(xdotool getwindowname "$win")" = "$1" ]; }
e2e_until 10 title_is "Gorvalix Extreme 1.4.4" \
  || fail "window title after choosing EXTREME is \"$(xdotool getwindowname "$win")\""
e2e_press "$win" Down Right
sleep 0.3
shot settings-changed >/dev/null

log "Configure Controls: Shoot rebound to the JetUp key, which shows --- there"
e2e_press "$win" Up Up Return
sleep 0.5
e2e_press "$win" Down Down Down Down Down Return
sleep 0.3
e2e_press "$win" a
sleep 0.5
controls=$(shot controls)
e2e_alive; e2e_no_box
e2e_press "$win" Escape
sleep 0.3
e2e_press "$win" Escape
sleep 1.5

prefs="$XDG_CONFIG_HOME/Gorvalix/Prefs"
prefs_saved() { [ "$(prefs_byte 42)" = 1 ]; }
e2e_until 10 prefs_saved || fail "leaving the settings saved no preferences"
[ "$(prefs_byte 42)" = 1 ] || fail "difficulty byte is $(prefs_byte 42), not 1"
[ "$(prefs_byte 43)" = 0 ] || fail "music byte is $(prefs_byte 43), not 0"
# keys[need].key[0] at 48 + 16 * need: Shoot is need 5, JetUp need 9; scancode 4 is A.
[ "$(prefs_short 128)" = 4 ] || fail "Shoot's first key is $(prefs_short 128), not A"
[ "$(prefs_short 192)" = 0 ] || fail "JetUp still holds a key: $(prefs_short 192)"

log "high scores viewed from the menu: no name entry, the table pans"
# Back on item 1; Left, Left -> item 4 through the wrap.
e2e_press "$win" Left
sleep 0.8
e2e_press "$win" Left
sleep 0.8
e2e_press "$win" space
e2e_until 15 bright_shot highscores 3 || fail "the high-score table is black"
e2e_alive; e2e_no_box
[ -f "$XDG_CONFIG_HOME/Gorvalix/HighScores" ] || fail "no high-score file was made"
[ "$(stat -c %s "$XDG_CONFIG_HOME/Gorvalix/HighScores")" -eq 128 ] || fail "the high-score file is not 128 bytes"
e2e_press "$win" Escape
sleep 1.5

log "a game round: the play area, QUIT in the pause menu, the movie and the high scores, then the title"
# The frame picture as the window shows it (ffmpeg honours the TGA's row order); its
# top-left corner is on screen while a game runs.
ffmpeg -v error -y -i "$(find "$E2E_DIR/work/Data" -ipath "*/images/Infobar.tga")" -vf scale=853:640:flags=bilinear \
  "$E2E_DIR/frame.png" || fail "ffmpeg could not read the infobar picture"
convert "$E2E_DIR/frame.png" -crop "$(port 118)x$(port 40)+0+0" +repage "$E2E_DIR/frame-corner.png"
infobar_corner_differs() {
  convert "$1" -crop "$(port 118)x$(port 40)+0+0" +repage "$E2E_DIR/corner.png"
  compare -metric AE -fuzz 10% "$E2E_DIR/corner.png" "$E2E_DIR/frame-corner.png" null: 2>&1 | cut -d' ' -f1 | cut -d. -f1
}
in_game() { [ "$(infobar_corner_differs "$(shot play-area)")" -lt 300 ]; }
# The pause signs cover the middle of the pane.
signs_shown() {
  convert "$(shot paused)" -crop 320x320+347+107 +repage "$E2E_DIR/pane-paused.png"
  convert "$SHOTS/play-area.png" -crop 320x320+347+107 +repage "$E2E_DIR/pane-playing.png"
  [ "$(compare -metric AE -fuzz 10% "$E2E_DIR/pane-paused.png" "$E2E_DIR/pane-playing.png" null: 2>&1 |
       cut -d' ' -f1 | cut -d. -f1)" -gt 1500 ]
}
# The lost-game movie is never as dark as the high-score table, the title is brighter.
movie_shown() {
  local png; png=$(shot movie)
  [ "$(infobar_corner_differs "$png")" -gt 2000 ] && [ "$(e2e_mean_brightness "$png")" -gt 25 ]
}
scores_shown() { local png; png=$(shot after-game-scores); [ "$(e2e_mean_brightness "$png")" -lt 10 ]; }
# Item 4 -> Right -> item 0 starts a game.
e2e_press "$win" Right
sleep 0.8
e2e_press "$win" space
e2e_until 40 in_game || fail "the game did not start"
sleep 2
e2e_until 10 in_game || fail "the game did not go on"
e2e_press "$win" Escape
e2e_until 10 signs_shown || fail "Escape did not pause the game"
e2e_press "$win" Down
sleep 0.5
e2e_press "$win" Return
e2e_until 20 movie_shown || fail "no movie after QUIT"
e2e_until 30 scores_shown || fail "no high-score table after the movie"
e2e_alive; e2e_no_box
e2e_press "$win" Escape
# Music is off now, so the intro ends at once and the title screen follows.
e2e_until 20 bright_shot title-again 40 || fail "the title screen did not come back after the game"
e2e_alive; e2e_no_box

log "quit from the carousel: exit code 0"
# The menu reopens on item 0, the one last chosen: Left, Left -> item 3.
e2e_quit_from_menu "$win"
[ "$E2E_EXIT" -eq 0 ] || fail "exit code $E2E_EXIT after quitting"

log "passed"
