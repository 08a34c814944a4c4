#!/bin/bash
# Makes the animated picture of the autopilot winning a game: the first game of
# gorvalix_autopilot (easy, seed 1) drawn on a private Xvfb through llvmpipe, every
# EVERY-th frame read back from the window, assembled by ffmpeg into a GIF of
# WIDTH pixels across at FPS frames per second, the last frame held for two seconds.
#
#   tools/timelapse/make-timelapse.sh <build dir> [out file]
#
# Default out file: docs/autopilot-win.gif of the repository. EVERY (default 45),
# WIDTH (320) and FPS (12) may be set in the environment.
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 <build dir> [out file]" >&2
  exit 2
fi
BUILD=$(cd "$1" && pwd)
REPO=$(cd "$(dirname "$0")/../.." && pwd)
OUT=${2:-$REPO/docs/autopilot-win.gif}
EVERY=${EVERY:-45}
WIDTH=${WIDTH:-320}
FPS=${FPS:-12}
PILOT=$BUILD/tools/gorvalix_autopilot
DATA=$BUILD/Data

[ -x "$PILOT" ] || { echo "no autopilot at $PILOT (build the gorvalix_autopilot target)" >&2; exit 1; }
[ -d "$DATA" ] || { echo "no data folder at $DATA" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is needed" >&2; exit 1; }

# shellcheck source=../shell/private-xvfb.sh
source "$REPO/tools/shell/private-xvfb.sh"
start_private_xvfb timelapse

mkdir -p "$WORK/frames"
# Only the outcome matters here, not the memory check's exit status.
"$PILOT" --data "$DATA" --draw --frames "$WORK/frames" --every "$EVERY" | tee "$WORK/pilot.log" || true
grep -q '^Game 1: won' "$WORK/pilot.log" || { echo "the autopilot did not win its game" >&2; exit 1; }

# One palette for the whole run (its colours barely change), no dithering: flat
# areas stay flat and the file small.
ffmpeg -loglevel error -y -framerate "$FPS" -i "$WORK/frames/frame-%05d.ppm" \
  -filter_complex "tpad=stop_mode=clone:stop_duration=2,scale=$WIDTH:-1:flags=lanczos,split[a][b];[a]palettegen=stats_mode=full[p];[b][p]paletteuse=dither=none" \
  -loop 0 "$OUT"
echo "$OUT: $(ls "$WORK"/frames | wc -l) frames, $(stat -c %s "$OUT") bytes"
