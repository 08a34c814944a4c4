#!/bin/bash
# Renders every model file of <build>/Data/Models and every creature present in
# <build>/Data/Skeletons with gorvalix_viewer on a private Xvfb, and writes
# <out folder>/<name>.png (default: docs/art of the repository), and the island
# through the play-area camera as <screens folder>/island-<place>.png (default:
# docs/screens). Images above 300 KB are reduced to a 256-colour palette.
#
#   tools/viewer/make-screenshots.sh <build dir> [out folder] [screens folder]
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 3 ]; then
  echo "usage: $0 <build dir> [out folder] [screens folder]" >&2
  exit 2
fi
BUILD=$(cd "$1" && pwd)
REPO=$(cd "$(dirname "$0")/../.." && pwd)
OUT=${2:-$REPO/docs/art}
SCREENS=${3:-$REPO/docs/screens}
VIEWER=$BUILD/tools/gorvalix_viewer
DATA=$BUILD/Data
MAX_BYTES=300000

[ -x "$VIEWER" ] || { echo "no viewer at $VIEWER (build the gorvalix_viewer target)" >&2; exit 1; }
[ -d "$DATA" ] || { echo "no data folder at $DATA" >&2; exit 1; }
command -v convert >/dev/null || { echo "ImageMagick's convert is needed" >&2; exit 1; }
mkdir -p "$OUT" "$SCREENS"

# shellcheck source=../shell/private-xvfb.sh
source "$REPO/tools/shell/private-xvfb.sh"
start_private_xvfb shots

# Recompresses the viewer's PNG; a palette when the full-colour file is too big.
save() {
  local raw=$1 dest=$2
  convert "$raw" -strip -define png:compression-level=9 "$dest"
  if [ "$(stat -c %s "$dest")" -gt "$MAX_BYTES" ]; then
    convert "$raw" -strip -dither None -colors 256 -define png:compression-level=9 "PNG8:$dest"
  fi
  echo "$dest ($(stat -c %s "$dest") bytes)"
}

failures=0
shopt -s nullglob nocaseglob
for model in "$DATA"/Models/*.3dmf; do
  name=$(basename "$model")
  name=${name%.*}
  if "$VIEWER" models "$DATA" "$model" "$WORK/$name.png"; then
    save "$WORK/$name.png" "$OUT/$name.png"
  else
    echo "FAILED: $model" >&2
    failures=$((failures + 1))
  fi
done

# Skeleton types 0..5 in the game's order; a creature without files is skipped.
creatures=(Ptera Rex Stego Deinon Tricer Diloph)
for type in "${!creatures[@]}"; do
  name=${creatures[$type]}
  found=("$DATA"/Skeletons/"$name".skeleton*)
  if [ ${#found[@]} -eq 0 ]; then
    echo "skipped $name: no skeleton file"
    continue
  fi
  if "$VIEWER" creature "$DATA" "$type" "$WORK/$name.png"; then
    save "$WORK/$name.png" "$OUT/$name.png"
  else
    echo "FAILED: creature $name" >&2
    failures=$((failures + 1))
  fi
done

mkdir -p "$WORK/island"
if "$VIEWER" island "$DATA" "$WORK/island"; then
  for view in "$WORK"/island/island-*.png; do
    save "$view" "$SCREENS/$(basename "$view")"
  done
else
  echo "FAILED: island views" >&2
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || { echo "$failures screenshot(s) failed" >&2; exit 1; }
