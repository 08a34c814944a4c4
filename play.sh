#!/usr/bin/env bash
# Builds Gorvalix and starts the game; options are passed on (./play.sh --windowed).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGORVALIX_TESTS=OFF -DGORVALIX_BENCH=OFF
cmake --build build -j"$(nproc)" --target gorvalix
cd build
exec ./gorvalix "$@"
