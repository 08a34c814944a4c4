#!/usr/bin/env bash
# The source tarball: `cpack --config CPackSourceConfig.cmake` in the build folder $1
# makes gorvalix-<version>.tar.gz without git's files or build folders, and the
# README's commands build the game from it once unpacked. The unpacked copy is built
# inside the checkout with the same compiler flags as $1, so with ccache taking paths
# relative to the checkout (CCACHE_BASEDIR, as test.sh sets it) its compiles are hits.
set -euo pipefail
BUILD=$(realpath "${1:?usage: $0 <configured build folder>}")
SOURCE=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$BUILD/CMakeCache.txt")
VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")
fail() { echo "FAIL: $*" >&2; exit 1; }
log() { echo "[dist] $*" >&2; }

work="$BUILD/source-tarball-check"
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

log "cpack --config CPackSourceConfig.cmake"
(cd "$BUILD" && cpack --config CPackSourceConfig.cmake -B "$work" >"$work/cpack.log" 2>&1) \
  || fail "cpack: $(tail "$work/cpack.log")"
tarball="$work/gorvalix-$VERSION.tar.gz"
[ -f "$tarball" ] || fail "no $tarball: $(ls "$work")"
tar -tzf "$tarball" >"$work/list.txt"
top="gorvalix-$VERSION"
for f in CMakeLists.txt LICENSE README.md src/main.cpp tools/content/Main.cpp packaging/copyright; do
  grep -qxF "$top/$f" "$work/list.txt" || fail "the tarball lacks $f"
done
unwanted=$(grep -E "^$top/(\.git(/|$)|build(-[^/]*)?/|Data/)" "$work/list.txt" || true)
[ -z "$unwanted" ] || fail "the tarball holds git's files or a build folder: $(echo "$unwanted" | head -n 5)"
# Every file git tracks is in it.
if git -C "$SOURCE" rev-parse --git-dir >/dev/null 2>&1; then
  git -C "$SOURCE" ls-files | sed "s|^|$top/|" | sort >"$work/tracked.txt"
  missing=$(sort "$work/list.txt" | comm -23 "$work/tracked.txt" -)
  [ -z "$missing" ] || fail "tracked files missing from the tarball: $missing"
fi

log "the README's commands build the game from the unpacked tarball"
tar -xzf "$tarball" -C "$work"
# The configure and build lines of the README's Installing section.
commands=$(sed -n '/^## Installing/,/^## /p' "$SOURCE/README.md" | grep -E '^cmake (-S|--build) ' | sed 's/ *#.*//')
[ "$(echo "$commands" | wc -l)" -eq 2 ] || fail "the README's Installing section lacks its two build commands: $commands"
start=$SECONDS
(
  cd "$work/$top"
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_STATSLOG="$work/ccache.log"
  export CMAKE_BUILD_PARALLEL_LEVEL="$(nproc)"
  while read -r command; do
    eval "$command"
  done <<<"$commands"
) >"$work/build.log" 2>&1 || fail "building the unpacked tarball: $(tail -n 30 "$work/build.log")"
game="$work/$top/build/gorvalix"
[ -x "$game" ] || fail "no game built from the tarball"
[ "$("$game" --version)" = "Gorvalix $VERSION" ] || fail "the built game says $("$game" --version)"
env -u DISPLAY "$game" --check-data "$work/$top/build/Data" >"$work/check.txt" 2>&1 \
  || fail "the tarball's build generated unplayable data: $(tail "$work/check.txt")"
hits=$(CCACHE_STATSLOG="$work/ccache.log" ccache --show-log-stats 2>/dev/null | grep -E '^ *(Hits|Misses):' | tr -s ' ' | tr '\n' ' ')
log "built in $((SECONDS - start)) s; ccache: $hits"
log "passed"
