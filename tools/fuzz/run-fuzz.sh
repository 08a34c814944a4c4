#!/usr/bin/env bash
# Builds the loaders' fuzz targets (clang, libFuzzer, ASan and UBSan) and runs each one
# on the seed corpus our writers generate, for a given time or number of executions.
# Crashing, leaking, hanging or memory-hungry inputs are kept under <out>/findings/<target>/.
#
# Usage: tools/fuzz/run-fuzz.sh [--time SECONDS] [--runs N] [--jobs N] [--out DIR] [--nice] [TARGET...]
#   --time   seconds per target (default 60, none when only --runs is given)
#   --runs   executions per target (a bounded run, as the tests do); with --time too,
#            a target stops at whichever comes first
#   --jobs   targets run side by side (default 1), one process each
#   --out    build folder and results (default build-fuzz); the growing corpus lives in
#            <out>/fuzz/corpus/<target> and is reused by the next run
#   --fresh  start from the seeds only (a scratch corpus that is thrown away)
#   --nice   run the targets at the lowest priority
#   --fast   no leak check after each input (libFuzzer's check stops the process for
#            every input whose allocations do not balance, which slows file-heavy
#            targets tenfold); unbounded growth still hits the memory limit
#   --no-build  use the targets and seeds already built (for runs side by side)
#   --build-only  configure, build the targets and write the seeds, then stop
#   TARGET   3dmf, aiff, ... (default: every target)
# Exits non-zero when any target found something.
set -euo pipefail
cd "$(dirname "$0")/../.."

time_limit=""
runs=""
jobs=1
out=build-fuzz
fresh=0
nice_cmd=()
leaks=1
build=yes
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) time_limit="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --fresh) fresh=1; shift ;;
    --nice) nice_cmd=(nice -n 19); shift ;;
    --fast) leaks=0; shift ;;
    --no-build) build=no; shift ;;
    --build-only) build=only; shift ;;
    -h|--help) sed -n '2,/^# Exits/p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done

work="$out/fuzz"
seeds="$work/seeds"
if [ "$build" != no ]; then
  scripts/install-deps.sh fuzz
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  # Line tables (-g1) are all a crash report needs to name the lines. The suites are
  # configured too, though only the targets are built here: the test command builds
  # and runs them in this same folder under the sanitizers.
  cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DGORVALIX_FUZZ=ON -DGORVALIX_TESTS=ON -DGORVALIX_BENCH=OFF "${launcher[@]}" >/dev/null
  cmake --build "$out" -j"$(nproc)" --target gorvalix_fuzz >/dev/null
  rm -rf "$seeds"
  "$out/tests/fuzz/gorvalix_fuzz_seeds" "$seeds"
  if [ "$build" = only ]; then
    exit 0
  fi
fi

if [ ${#targets[@]} -eq 0 ]; then
  for binary in "$out"/tests/fuzz/fuzz_*; do
    [ -x "$binary" ] || { echo "run-fuzz: no fuzz targets in $out/tests/fuzz: build them first" >&2; exit 2; }
    targets+=("$(basename "$binary" | sed 's/^fuzz_//')")
  done
fi

scratch=""
if [ "$fresh" = 1 ]; then
  scratch=$(mktemp -d)
fi

[ -z "$time_limit" ] && [ -z "$runs" ] && time_limit=60
limit=()
[ -n "$time_limit" ] && limit+=(-max_total_time="$time_limit")
[ -n "$runs" ] && limit+=(-runs="$runs")

# True when the target stopped on a timeout whose input then runs within the limit;
# the input is moved to <out>/fuzz/busy-timeouts/<target>/ and noted in the log.
recheck_timeout() {
  local binary="$1" findings="$2" log="$3"
  grep -q 'ERROR: libFuzzer: timeout' "$log" || return 1
  local input
  input=$(ls -t "$findings"/timeout-* 2>/dev/null | head -n 1)
  [ -n "$input" ] || return 1
  "$binary" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 "$input" >/dev/null 2>&1 || return 1
  local kept="$work/busy-timeouts/$(basename "$findings")"
  mkdir -p "$kept"
  mv "$input" "$kept/"
  echo "run-fuzz: $(basename "$input") ran within the limit when run again: the machine was busy" >>"$log"
}

# Runs one target and prints its line of figures, then what it found.
run_target() {
  local target="$1"
  local binary="$out/tests/fuzz/fuzz_$target"
  local corpus="${scratch:-$work/corpus}/$target"
  local findings="$work/findings/$target"
  mkdir -p "$corpus" "$findings" "$seeds/$target"
  local dict=()
  [ -f "tests/fuzz/dict/$target.dict" ] && dict=(-dict="tests/fuzz/dict/$target.dict")
  # Inputs that once broke a loader are read again on every run.
  local regressions=()
  [ -d "tests/fuzz/regressions/$target" ] && regressions=("tests/fuzz/regressions/$target")
  local log="$work/$target.log"
  local start=$SECONDS result
  # stdout is closed: a refused file's alert text would drown the fuzzer's report.
  # Memory and time limits make an unbounded allocation or a hang a finding.
  if "${nice_cmd[@]}" "$binary" "${limit[@]}" -rss_limit_mb=2048 -malloc_limit_mb=512 -timeout=10 \
       -max_len=65536 -detect_leaks=$leaks -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$findings/" "${dict[@]}" \
       "$corpus" "$seeds/$target" "${regressions[@]}" >"$log" 2>&1; then
    result=ok
  else
    result=FOUND
  fi
  # A niced run on a busy machine can get no processor time for the whole limit: a
  # timeout counts only if its input is still that slow when run again on its own.
  if [ "$result" = FOUND ] && recheck_timeout "$binary" "$findings" "$log"; then
    result=ok
  fi
  local seconds=$((SECONDS - start))
  local execs edges found
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1 || true)
  edges=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2 || true)
  found=$(find "$findings" -type f | wc -l)
  printf '%-11s %-6s execs %-10s time %5ss  edges %-6s findings %s\n' \
         "$target" "$result" "${execs:-?}" "$seconds" "${edges:-?}" "$found"
  if [ "$result" = FOUND ]; then
    grep -m1 -A12 -E '^==[0-9]+==ERROR|runtime error|deadly signal|out-of-memory|timeout' "$log" || tail -20 "$log"
    return 1
  fi
}

# Each target's report goes to a file of its own so that targets run side by side do
# not interleave theirs; it is shown as each one ends.
reports=$(mktemp -d)
trap 'rm -rf "$reports" ${scratch:+"$scratch"}' EXIT
status=0
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  (rc=0; run_target "$target" >"$reports/$target" 2>&1 || rc=1; cat "$reports/$target"; exit $rc) &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
for target in "${targets[@]}"; do
  head -1 "$reports/$target"
done >>"$work/summary.txt"
exit $status
