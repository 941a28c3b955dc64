#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer + UndefinedBehavior
# Sanitizer) and runs each for the given number of seconds (default 60), all
# at once when the machine has a core per target, printing executions,
# executions per second and findings. Exits non-zero when a target found
# anything; the inputs are kept under build/fuzz-findings/TARGET/.
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Limits: the WAV inputs are at most 8 KiB (every valid one runs the pitch
# tracker, whose cost does not shrink with the file; 8 KiB still holds every
# sample layout above the envelope's 754-frame minimum), the others 16 KiB;
# no single allocation may exceed 8 MiB, which no input that small justifies
# (the largest a valid one needs is well under 1 MiB). The corpus grows under build/fuzz-corpus/TARGET/ from run to run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(wave_import_fuzzer project_file_fuzzer label_file_fuzzer)
fi

bash scripts/setup.sh >/dev/null
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTALVORO_FUZZ=ON -DTALVORO_BUILD_BENCH=OFF >/dev/null
cmake --build build/fuzz -j "$(nproc)" --target "${targets[@]}"
python3 scripts/make_fuzz_corpus.py build/fuzz-corpus >/dev/null

max_len_of() {
  case $1 in
    wave_import_fuzzer) echo 8192 ;;
    *) echo 16384 ;;
  esac
}

run_target() {
  local target=$1
  local artifacts=build/fuzz-findings/$target
  rm -rf "$artifacts"  # what an earlier run found is in its own log
  mkdir -p "build/fuzz-corpus/$target" "$artifacts"
  ./build/fuzz/fuzz/"$target" "build/fuzz-corpus/$target" -dict=fuzz/fuzz.dict \
    -max_total_time="$seconds" -max_len="$(max_len_of "$target")" -malloc_limit_mb=8 \
    -rss_limit_mb=2048 -timeout=20 -print_final_stats=1 -artifact_prefix="$artifacts/" \
    >"build/fuzz/$target.log" 2>&1
}

# One target per core; with fewer cores than targets they take turns.
parallel=$(($(nproc) >= ${#targets[@]} ? ${#targets[@]} : 1))
declare -A status
if [ "$parallel" -gt 1 ]; then
  declare -A pids
  for target in "${targets[@]}"; do
    run_target "$target" &
    pids[$target]=$!
  done
  for target in "${targets[@]}"; do
    if wait "${pids[$target]}"; then status[$target]=0; else status[$target]=$?; fi
  done
else
  for target in "${targets[@]}"; do
    if run_target "$target"; then status[$target]=0; else status[$target]=$?; fi
  done
fi

failed=0
for target in "${targets[@]}"; do
  log=build/fuzz/$target.log
  runs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' || echo 0)
  rate=$(grep -Eo 'stat::average_exec_per_sec: *[0-9]+' "$log" | grep -Eo '[0-9]+$' || echo 0)
  findings=$(find "build/fuzz-findings/$target" -type f | wc -l)
  echo "$target: executions $runs, executions/s $rate, findings $findings"
  if [ "${status[$target]}" -ne 0 ] || [ "$findings" -ne 0 ]; then
    failed=1
    tail -40 "$log"
  fi
done
exit $failed
