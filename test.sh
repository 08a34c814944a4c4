#!/usr/bin/env bash
# Builds Gorvalix and runs every test: the full suite on an optimised build, the unit
# tests again on a build with AddressSanitizer and UndefinedBehaviorSanitizer, and the
# mixer's threaded tests on a build with ThreadSanitizer, and a short run of every
# loader's fuzz target.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test
jobs=$(nproc)
start=$SECONDS

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DGORVALIX_SANITIZE=ON -DGORVALIX_BENCH=OFF
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -L "unit|soak" --output-on-failure -j"$jobs"

tests/tsan/run_tsan.sh

# Every run fuzzes a little: each loader's target for a bounded number of executions
# on the seeds our writers make and the findings kept as regression inputs.
tools/fuzz/run-fuzz.sh --runs 3000 --fresh

echo "All tests passed in $((SECONDS - start)) s."
