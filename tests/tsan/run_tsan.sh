#!/usr/bin/env bash
# Builds the mixer's threaded tests with ThreadSanitizer in build-tsan and runs the
# mixer and device-playback tests on SDL's dummy device, where the audio thread mixes
# while the main thread sends commands. Any reported race fails the run.
set -euo pipefail
cd "$(dirname "$0")/../.."

# Line tables (-g1) are all a race report needs to name the lines.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DGORVALIX_TSAN=ON -DGORVALIX_TESTS=OFF -DGORVALIX_BENCH=OFF
cmake --build build-tsan -j"$(nproc)" --target test_audio_tsan

export SDL_AUDIODRIVER=dummy
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
./build-tsan/tests/tsan/test_audio_tsan --gtest_filter='Mixer*:AudioDevice*:SoundManagerDevice*'
