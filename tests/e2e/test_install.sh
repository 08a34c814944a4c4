#!/usr/bin/env bash
# Installing: `cmake --install` into a scratch prefix puts the game, its data, the
# desktop entry, the AppStream metadata, the icons and the manual page in place; the
# installed game started from another folder finds the installed data and reaches the
# title screen. The Debian package (cpack -G DEB) holds the same in Debian's games
# layout, passes lintian, declares its dependencies, and the game unpacked from it
# (dpkg -x) reaches its title screen with the packaged data.
source "$(dirname "$0")/lib.sh"
GAME=$(realpath "$1")
BUILD=$(dirname "$GAME")
e2e_setup
# The search itself is under test here, so no data folder is chosen for the game.
unset GORVALIX_DATA

APP_ID=org.gorvalix.Gorvalix
ICON_SIZES="16 32 48 64 128 256"
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$BUILD/CMakeCache.txt"; }
SOURCE=$(cache_value CMAKE_HOME_DIRECTORY)
WEB=$(cache_value GORVALIX_WEB_ADDRESS)

# The files of the desktop integration under the share folder $1: a valid desktop
# entry that starts the program with its icon, a valid AppStream entry whose homepage
# and screenshots are on the project's web address (the screenshots being the README's
# pictures), an icon drawn at every size, and a manual page that renders cleanly.
check_share() {
  local share=$1 desktop="$1/applications/$APP_ID.desktop" metainfo="$1/metainfo/$APP_ID.metainfo.xml"
  desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
  for line in "Exec=gorvalix" "Icon=$APP_ID" "Categories=Game;ActionGame;" "PrefersNonDefaultGPU=false"; do
    grep -qxF "$line" "$desktop" || fail "no line $line in $desktop"
  done
  grep -q "^Keywords=." "$desktop" || fail "no keywords in $desktop"

  appstreamcli validate --no-net "$metainfo" >"$E2E_DIR/appstream.txt" 2>&1 \
    || fail "appstreamcli validate: $(cat "$E2E_DIR/appstream.txt")"
  grep -qF "<url type=\"homepage\">$WEB</url>" "$metainfo" || fail "the homepage is not $WEB"
  grep -qF "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$metainfo" || fail "launchable"
  grep -qF "<binary>gorvalix</binary>" "$metainfo" || fail "the metainfo does not provide the binary"
  local images url
  images=$(sed -n 's|.*<image>\(.*\)</image>.*|\1|p' "$metainfo")
  [ -n "$images" ] || fail "no screenshots in the metainfo"
  for url in $images; do
    [ "${url#"$WEB"/}" != "$url" ] || fail "the screenshot $url is not on $WEB"
    [ -f "$SOURCE/${url#"$WEB"/}" ] || fail "the screenshot $url is not a file of the source tree"
    grep -qF "(${url#"$WEB"/})" "$SOURCE/README.md" || fail "the README does not show $url"
  done
  [ "$(grep -c '<caption>' "$metainfo")" -eq "$(echo "$images" | wc -l)" ] || fail "a screenshot lacks its caption"

  local size icon
  for size in $ICON_SIZES; do
    icon="$share/icons/hicolor/${size}x$size/apps/$APP_ID.png"
    [ "$(identify -format '%m %w %h' "$icon")" = "PNG $size $size" ] || fail "$icon is not a $size x $size PNG"
    # A picture: a transparent corner, an opaque middle, several colours.
    [ "$(convert "$icon" -format '%[fx:p{0,0}.a]' info:)" = 0 ] || fail "the corner of $icon is not transparent"
    [ "$(convert "$icon" -format "%[fx:p{$((size / 2)),$((size / 2))}.a]" info:)" = 1 ] \
      || fail "the middle of $icon is not opaque"
    [ "$(convert "$icon" -format '%k' info:)" -gt 20 ] || fail "$icon has few colours"
  done

  local man="$share/man/man6/gorvalix.6.gz"
  [ "$(gzip -dc "$man" | head -c 3)" = ".TH" ] || fail "$man is not a compressed manual page"
  if command -v man >/dev/null; then
    out=$(MANWIDTH=80 man --warnings -l "$man" 2>&1 >/dev/null)
    [ -z "$out" ] || fail "man warnings: $out"
    MANWIDTH=80 man -l "$man" 2>/dev/null | grep -q -- "--check-data" || fail "man page text"
  fi
}

# The game $1, started from a folder without Data, takes the data folder $2 and shows
# its title screen in a window whose class is the desktop entry's StartupWMClass ($3).
title_from_installed() {
  local game=$1 data=$2 desktop=$3 win wm_class
  (cd "$E2E_DIR/work" && env -u DISPLAY "$game" --check-data >"$E2E_DIR/check.txt" 2>&1)
  head -n 1 "$E2E_DIR/check.txt" | grep -qx "Checking the data folder $data" \
    || fail "$game does not take the data in $data: $(head -n 1 "$E2E_DIR/check.txt")"
  e2e_start_game "$game"  # in $E2E_DIR/work, which has no Data
  win=$(e2e_wait_window '^Gorvalix' 60) || fail "no game window"
  wm_class=$(xprop -id "$win" WM_CLASS | sed 's/.*= "\([^"]*\)", "\([^"]*\)"/\2/')
  grep -qxF "StartupWMClass=$wm_class" "$desktop" || fail "the window's class $wm_class is not the desktop entry's"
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
}

prefix="$E2E_DIR/prefix"
log "cmake --install into $prefix"
cmake --install "$BUILD" --prefix "$prefix" >"$E2E_DIR/install.log" 2>&1 || fail "install: $(cat "$E2E_DIR/install.log")"
for f in bin/gorvalix share/gorvalix/Data/Skeletons share/gorvalix/Data/System/gamecontrollerdb.txt \
  share/doc/gorvalix/LICENSE; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
# The games layout is the package's alone.
[ ! -e "$prefix/games" ] && [ ! -e "$prefix/share/games" ] || fail "cmake --install put files in the games layout"
diff -r "$BUILD/Data" "$prefix/share/gorvalix/Data" >/dev/null || fail "the installed Data differs from the generated one"
log "the desktop entry, the AppStream entry, the icons and the manual page"
check_share "$prefix/share"
log "the installed game, started from another folder, reaches the title screen with the installed data"
title_from_installed "$prefix/bin/gorvalix" "$prefix/share/gorvalix/Data" "$prefix/share/applications/$APP_ID.desktop"

log "cpack -G DEB: the games layout under /usr, with the dependencies declared"
(cd "$BUILD" && cpack -G DEB -B "$E2E_DIR/deb" >"$E2E_DIR/cpack.log" 2>&1) || fail "cpack: $(tail "$E2E_DIR/cpack.log")"
deb=$(ls "$E2E_DIR"/deb/gorvalix_*.deb) || fail "no package made"
depends=$(dpkg-deb -f "$deb" Depends)
for d in libsdl2-2.0-0 libopengl0 libgl1 libgl1-mesa-dri libstdc++6; do
  echo "$depends" | grep -q "$d" || fail "the package does not depend on $d: $depends"
done
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$(cache_value GORVALIX_MAINTAINER)" ] || fail "the maintainer is not the configured one"

log "lintian: no errors and no warnings"
lintian --fail-on error,warning "$deb" >"$E2E_DIR/lintian.txt" 2>&1 || fail "lintian: $(cat "$E2E_DIR/lintian.txt")"
cat "$E2E_DIR/lintian.txt" >&2

root="$E2E_DIR/root"
dpkg-deb -x "$deb" "$root"
for f in usr/games/gorvalix usr/share/games/gorvalix/Data/Skeletons usr/share/doc/gorvalix/copyright \
  usr/share/doc/gorvalix/changelog.gz; do
  [ -e "$root/$f" ] || fail "not in the package: $f"
done
[ ! -e "$root/usr/bin" ] && [ ! -e "$root/usr/share/gorvalix" ] || fail "the package holds the plain install's layout too"
check_share "$root/usr/share"
log "the game unpacked from the package, started from another folder, reaches the title screen"
title_from_installed "$root/usr/games/gorvalix" "$root/usr/share/games/gorvalix/Data" \
  "$root/usr/share/applications/$APP_ID.desktop"
cmp <(sed 1d "$E2E_DIR/check.txt") <(cd "$E2E_DIR/work" && env -u DISPLAY "$prefix/bin/gorvalix" --check-data | sed 1d) \
  || fail "the packaged data differ from the installed data"

log "passed"
