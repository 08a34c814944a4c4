#!/usr/bin/env bash
# Installs the Debian packages Gorvalix needs when they are missing.
# Usage: scripts/install-deps.sh build|test|fuzz
set -euo pipefail

# libavcodec-dev, libavutil-dev: the benchmarks that time libavcodec's decoders next
# to ours (they are left out of the build without them).
packages=(cmake g++ make pkg-config libsdl2-dev libgl-dev libgl1-mesa-dev libgl1-mesa-dri
          libgtest-dev googletest libbenchmark-dev libavcodec-dev libavutil-dev)
if [ "${1:-build}" = test ]; then
  # xfonts-base: Xvfb recommends the core X fonts and SDL's message boxes need them;
  # we skip recommends, so they are named here.
  # desktop-file-utils, appstream, lintian: the install test validates the desktop
  # entry, the AppStream entry and the Debian package.
  # ccache: the source tarball's check builds the game again from the first build's
  # compiles.
  # mesa-utils, time: the benchmark report names the GL renderer (glxinfo) and measures
  # peak memory (/usr/bin/time).
  packages+=(xvfb xfonts-base xdotool x11-utils imagemagick ffmpeg sox desktop-file-utils
             appstream lintian ccache mesa-utils time)
fi

if [ "${1:-build}" = fuzz ]; then
  # The loaders' fuzz targets: Debian's clang and its runtime (libFuzzer, the sanitizers).
  packages+=(clang libclang-rt-dev)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
