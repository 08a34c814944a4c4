# Sourced by the tools' scripts that draw with the game: a scratch folder and a private
# Xvfb, both gone when the script exits.
#
#   start_private_xvfb <name>   sets WORK (/tmp/gorvalix-<name>-XXXXXX) and DISPLAY,
#                               and silences sound (SDL_AUDIODRIVER=dummy)

stop_private_xvfb() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  rm -rf "$WORK"
}

start_private_xvfb() {
  WORK=$(mktemp -d "/tmp/gorvalix-$1-XXXXXX")
  XVFB_PID=""
  trap stop_private_xvfb EXIT
  # Xvfb picks a free display itself and writes its number (-displayfd).
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$WORK/display" ] && break
    sleep 0.1
  done
  [ -s "$WORK/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n 1 "$WORK/display")"
  export SDL_AUDIODRIVER=dummy
}
