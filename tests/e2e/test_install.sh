#!/usr/bin/env bash
# Installing: `cmake --install` into a scratch prefix puts the game, its data, the
# desktop entry, the icon and the manual page in place; the installed game started
# from another folder finds the installed data and reaches the title screen. The
# Debian package holds the same files, declares its dependencies, and the game
# unpacked from it finds its data too.
source "$(dirname "$0")/lib.sh"
GAME=$(realpath "$1")
BUILD=$(dirname "$GAME")
e2e_setup

prefix="$E2E_DIR/prefix"
log "cmake --install into $prefix"
cmake --install "$BUILD" --prefix "$prefix" >"$E2E_DIR/install.log" 2>&1 || fail "install: $(cat "$E2E_DIR/install.log")"
for f in bin/gorvalix share/gorvalix/Data/Skeletons share/gorvalix/Data/System/gamecontrollerdb.txt \
  share/applications/gorvalix.desktop share/icons/hicolor/128x128/apps/gorvalix.png share/man/man6/gorvalix.6; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
diff -r "$BUILD/Data" "$prefix/share/gorvalix/Data" >/dev/null || fail "the installed Data differs from the generated one"

log "the desktop entry is valid and starts the installed program with its icon"
desktop-file-validate "$prefix/share/applications/gorvalix.desktop" || fail "desktop-file-validate"
grep -qx "Exec=gorvalix" "$prefix/share/applications/gorvalix.desktop" || fail "Exec line"
grep -qx "Icon=gorvalix" "$prefix/share/applications/gorvalix.desktop" || fail "Icon line"
[ "$(identify -format '%m %w %h' "$prefix/share/icons/hicolor/128x128/apps/gorvalix.png")" = "PNG 128 128" ] \
  || fail "the icon is not a 128 x 128 PNG"
# The icon is a picture: several colours, a transparent outside and an opaque middle.
icon="$prefix/share/icons/hicolor/128x128/apps/gorvalix.png"
[ "$(convert "$icon" -format '%k' info:)" -gt 50 ] || fail "the icon has few colours"
[ "$(convert "$icon" -format '%[fx:p{0,0}.a]' info:)" = 0 ] || fail "the icon's corner is not transparent"
[ "$(convert "$icon" -format '%[fx:p{64,64}.a]' info:)" = 1 ] || fail "the icon's middle is not opaque"

if command -v man >/dev/null; then
  log "the manual page renders without warnings"
  out=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man6/gorvalix.6" 2>&1 >/dev/null)
  [ -z "$out" ] || fail "man warnings: $out"
  MANWIDTH=80 man -l "$prefix/share/man/man6/gorvalix.6" 2>/dev/null | grep -q -- "--check-data" || fail "man page text"
fi

log "the installed game, started from another folder, reaches the title screen with the installed data"
# The search itself is under test here, so no data folder is chosen for the game.
unset GORVALIX_DATA
"$prefix/bin/gorvalix" --check-data >"$E2E_DIR/check.txt" 2>&1
head -n 1 "$E2E_DIR/check.txt" | grep -qx "Checking the data folder $prefix/share/gorvalix/Data" \
  || fail "the installed game does not take the installed data: $(head -n 1 "$E2E_DIR/check.txt")"
e2e_start_game "$prefix/bin/gorvalix"  # in $E2E_DIR/work, which has no Data
win=$(e2e_wait_window '^Gorvalix' 60) || fail "no game window"
e2e_play_to_title "$win"
kill -0 "$E2E_GAME_PID" 2>/dev/null || fail "the game ended before the title"
[ -z "$(e2e_find_message_box Gorvalix)" ] || fail "an alert is up: $(cat "$E2E_DIR/stdout")"
title_shown() {
  e2e_screenshot "$win" "$E2E_DIR/title.png"
  [ "$(e2e_mean_brightness "$E2E_DIR/title.png")" -gt 20 ]
}
e2e_until 15 title_shown || fail "the title screen is black"
kill -TERM "$E2E_GAME_PID"
e2e_wait_exit 10 || fail "the game did not quit on SIGTERM"

log "cpack -G DEB: the same files under /usr, with the dependencies declared"
(cd "$BUILD" && cpack -G DEB -B "$E2E_DIR/deb" >"$E2E_DIR/cpack.log" 2>&1) || fail "cpack: $(tail "$E2E_DIR/cpack.log")"
deb=$(ls "$E2E_DIR"/deb/gorvalix_*.deb) || fail "no package made"
depends=$(dpkg-deb -f "$deb" Depends)
for d in libsdl2-2.0-0 libopengl0 libgl1 libgl1-mesa-dri libstdc++6; do
  echo "$depends" | grep -q "$d" || fail "the package does not depend on $d: $depends"
done
dpkg-deb -x "$deb" "$E2E_DIR/root"
for f in usr/bin/gorvalix usr/share/gorvalix/Data/Skeletons usr/share/applications/gorvalix.desktop \
  usr/share/icons/hicolor/128x128/apps/gorvalix.png usr/share/man/man6/gorvalix.6; do
  [ -e "$E2E_DIR/root/$f" ] || fail "not in the package: $f"
done
(cd "$E2E_DIR/work" && env -u DISPLAY "$E2E_DIR/root/usr/bin/gorvalix" --check-data >"$E2E_DIR/check.txt" 2>&1)
head -n 1 "$E2E_DIR/check.txt" | grep -qx "Checking the data folder $E2E_DIR/root/usr/share/gorvalix/Data" \
  || fail "the packaged game does not find its data: $(head -n 1 "$E2E_DIR/check.txt")"
cmp <(sed 1d "$E2E_DIR/check.txt") <(cd "$E2E_DIR/work" && env -u DISPLAY "$prefix/bin/gorvalix" --check-data | sed 1d) \
  || fail "the packaged data differ from the installed data"

log "passed"
