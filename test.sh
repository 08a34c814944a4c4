#!/usr/bin/env bash
# Builds Gorvalix and runs every test: the full suite on an optimised build, the unit
# tests again on a build with AddressSanitizer and UndefinedBehaviorSanitizer, and the
# mixer's threaded tests on a build with ThreadSanitizer, and a short run of every
# loader's fuzz target.
set -euo pipefail
cd "$(dirname "$0")"
start=$SECONDS
# Each stage's time is printed as it ends, so that a slow run shows where it went.
stage_start=$SECONDS
stage_done() {
  echo "== $1: $((SECONDS - stage_start)) s"
  stage_start=$SECONDS
}

scripts/install-deps.sh test
jobs=$(nproc)
stage_done "packages"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
stage_done "optimised build"
ctest --test-dir build --output-on-failure -j"$jobs"
stage_done "optimised build's tests"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DGORVALIX_SANITIZE=ON -DGORVALIX_BENCH=OFF
cmake --build build-asan -j"$jobs"
stage_done "sanitizer build"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -L "unit|soak" --output-on-failure -j"$jobs"
stage_done "sanitizer build's unit tests and soak"

tests/tsan/run_tsan.sh
stage_done "ThreadSanitizer build and tests"

# Every run fuzzes a little: each loader's target for a bounded number of executions
# on the seeds our writers make and the findings kept as regression inputs.
tools/fuzz/run-fuzz.sh --runs 3000 --fresh
stage_done "fuzz build and runs"

echo "All tests passed in $((SECONDS - start)) s."
