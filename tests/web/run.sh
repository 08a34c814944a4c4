#!/usr/bin/env bash
# Builds the browser version and plays it in headless Chromium (tests/web/test_web.py).
# Screenshots go to build-web/screens. The native build in build/ supplies the Data
# folder, the desktop game and the autopilot for the replay checks.
# Usage: tests/web/run.sh [PORT]   (PORT and PORT+1: the page server and DevTools)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
port=${1:-18710}
start=$SECONDS

site=$("$root/scripts/build-web.sh" | tail -n1)
nice -n 5 cmake --build "$root/build" -j"$(nproc)" --target gorvalix gorvalix_autopilot >/dev/null
echo "[web] built in $((SECONDS - start)) s" >&2

python3 "$root/tests/web/test_web.py" "$site" "$root/build/gorvalix" "$root/build/Data" \
  "$root/build/tools/gorvalix_autopilot" "$root/build-web/screens" "$port"
echo "[web] done in $((SECONDS - start)) s" >&2
