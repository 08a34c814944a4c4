#!/usr/bin/env bash
# Builds the audio tests with ThreadSanitizer in build-tsan and runs the mixer and
# device-playback tests on SDL's dummy device, where the audio thread mixes while the
# main thread sends commands. Any reported race fails the run.
set -euo pipefail
cd "$(dirname "$0")/../.."

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-fsanitize=thread -O1" \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DGORVALIX_BENCH=OFF
cmake --build build-tsan -j2 --target test_audio

export SDL_AUDIODRIVER=dummy
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
./build-tsan/tests/test_audio --gtest_filter='Mixer*:AudioDevice*:SoundManagerDevice*'
