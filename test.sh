#!/usr/bin/env bash
# Builds Gorvalix and runs every test: the full suite on an optimised build (each
# benchmark once), the unit tests and the soak again on a clang build with
# AddressSanitizer and UndefinedBehaviorSanitizer, a check that the two builds agree,
# the mixer's threaded tests on a build with ThreadSanitizer, and a short run of every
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

# ccache takes paths relative to the checkout and leaves the folder out of the hash,
# so the source tarball's check below builds the game again from this build's
# compiles; a precompiled header needs the pch_defines and time_macros sloppiness.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# The suites are named on: play.sh configures this same folder without them.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGORVALIX_TESTS=ON \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
cmake --build build -j"$jobs"
stage_done "optimised build"
ctest --test-dir build --no-tests=error --output-on-failure -j"$jobs"
stage_done "optimised build's tests"
tests/dist/test_source_tarball.sh build
stage_done "source tarball"

# One clang build (build-fuzz) with AddressSanitizer and UndefinedBehaviorSanitizer
# holds both the unit tests, run again there with the soak, and the loaders' fuzz targets.
tools/fuzz/run-fuzz.sh --build-only
cmake --build build-fuzz -j"$jobs"
stage_done "sanitizer build"
# The two compilers' builds must agree: the same Data from both content generators,
# and games recorded by either played back frame for frame by the other.
tests/cross/cross-builds.sh build build-fuzz
stage_done "cross-compiler Data and replays"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-fuzz -L "unit|soak" --no-tests=error --output-on-failure -j"$jobs"
stage_done "sanitizer build's unit tests and soak"

tests/tsan/run_tsan.sh
stage_done "ThreadSanitizer build and tests"

# Every run fuzzes a little: each loader's target for a bounded number of executions
# on the seeds our writers make and the findings kept as regression inputs.
tools/fuzz/run-fuzz.sh --no-build --runs 3000 --fresh --jobs "$jobs"
stage_done "fuzz runs"

echo "All tests passed in $((SECONDS - start)) s."
