#!/usr/bin/env bash
# Builds the browser version into a folder of static files: index.html, game.js,
# game.wasm and game.data (the generated Data folder, preloaded by the page).
# Serve the folder with any static web server, e.g.
#   python3 -m http.server --bind 127.0.0.1 --directory build-web/site 8000
# Usage: scripts/build-web.sh [SITE_DIR]   (default build-web/site)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
site=${1:-$root/build-web/site}
jobs=$(nproc)

# Emscripten's JS compiler needs Debian's node modules.
export NODE_PATH=/usr/share/nodejs

sdl2=$("$root/scripts/web-sdl2.sh" | tail -n1)

# The Data folder comes from the desktop content generator, built natively.
native=$root/build
if [ ! -f "$native/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
nice -n 5 cmake --build "$native" -j"$jobs" --target gorvalix_data >/dev/null

web=$root/build-web/cmake
emcmake cmake -S "$root" -B "$web" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DGORVALIX_WEB_SDL2="$sdl2" -DGORVALIX_WEB_DATA="$native/Data" >/dev/null
nice -n 5 cmake --build "$web" -j"$jobs" --target gorvalix

mkdir -p "$site"
cp "$web/game.js" "$web/game.wasm" "$web/game.data" "$root/web/index.html" "$site/"
echo "$site"
