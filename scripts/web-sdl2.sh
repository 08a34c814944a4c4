#!/usr/bin/env bash
# Builds SDL2 for Emscripten from Debian's own source package and caches it.
# Emscripten's SDL2 "port" downloads from the internet; Debian's source builds offline
# once fetched. Prints the install prefix (holding lib/cmake/SDL2) on its last line.
# Usage: scripts/web-sdl2.sh [CACHE_DIR]
set -euo pipefail

cache=${1:-${XDG_CACHE_HOME:-$HOME/.cache}/gorvalix-web}
prefix=$cache/sdl2
if [ -f "$prefix/lib/libSDL2.a" ]; then
  echo "$prefix"
  exit 0
fi
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
prefix=$cache/sdl2

# A private apt state with a deb-src entry for the machine's own archive and suite,
# so the system's apt configuration stays untouched.
apt_dir=$cache/apt
mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial" "$apt_dir/archives/partial"
sources=/etc/apt/sources.list.d/debian.sources
uri="" suite=""
if [ -f "$sources" ]; then
  uri=$(awk '/^URIs:/ {print $2; exit}' "$sources")
  suite=$(awk '/^Suites:/ {print $2; exit}' "$sources")
fi
if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
  read -r uri suite < <(awk '$1 == "deb" && $2 !~ /^\[/ {print $2, $3; exit}' /etc/apt/sources.list)
fi
if [ -z "$uri" ] || [ -z "$suite" ]; then
  echo "web-sdl2.sh: no Debian archive found in apt's sources" >&2
  exit 1
fi
echo "deb-src $uri $suite main" > "$apt_dir/sources/src.list"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources/src.list" -o "Dir::Etc::SourceParts=-"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache::Archives=$apt_dir/archives"
          -o "APT::Sandbox::User=root")
src=$cache/src
if ! ls "$src"/libsdl2_*.dsc >/dev/null 2>&1; then
  apt-get "${apt_opts[@]}" update -qq
  mkdir -p "$src"
  (cd "$src" && apt-get "${apt_opts[@]}" source --download-only -qq libsdl2)
fi
dsc=$(ls "$src"/libsdl2_*.dsc | head -n1)
tree=$src/tree
rm -rf "$tree"
dpkg-source --no-check -x "$dsc" "$tree" >/dev/null

# Static, without threads (the page runs in one thread) and without the test programs.
export NODE_PATH=/usr/share/nodejs
build=$cache/sdl2-build
rm -rf "$build"
emcmake cmake -S "$tree" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF >/dev/null
nice -n 5 cmake --build "$build" -j"$(nproc)" >/dev/null
cmake --install "$build" >/dev/null
rm -rf "$build" "$tree"
echo "$prefix"
