#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer + UndefinedBehavior
# Sanitizer, undefined behaviour fatal) and runs each for the given number of
# seconds (default 60), all at once when the machine has a core per target,
# printing executions, executions per second and findings. Exits non-zero when
# a target found anything; the inputs are kept under build/fuzz-findings/TARGET/.
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
#   FUZZ_WORKERS=4 bash scripts/fuzz.sh 600 recording_reader_fuzzer
#
# A finding is a crash, a sanitizer's report (undefined behaviour included), a
# leak, a time-out or an out-of-memory, counted from the target's log (with
# FUZZ_WORKERS, libFuzzer's fork mode, the log holds every worker's report and
# count), or an input left in the findings folder, whichever counts more.
#
# Limits: inputs are at most 16 KiB; no single allocation may exceed 8 MiB, which no input that small
# justifies (the largest a valid one needs is well under 1 MiB), 4 GiB where
# libFLAC reads the input (below). The corpus
# grows under build/fuzz-corpus/TARGET/ from run to run; the recording
# targets' seeds of every format are written by make_recording_seeds.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(recording_reader_fuzzer wave_import_fuzzer playback_fuzzer project_file_fuzzer
    label_file_fuzzer)
fi

bash scripts/setup.sh >/dev/null
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTALVORO_FUZZ=ON -DTALVORO_BUILD_BENCH=OFF >/dev/null
cmake --build build/fuzz -j "$(nproc)" --target "${targets[@]}" make_recording_seeds
python3 scripts/make_fuzz_corpus.py build/fuzz-corpus >/dev/null
./build/fuzz/fuzz/make_recording_seeds build/fuzz-corpus/recording_reader_fuzzer \
  build/fuzz-corpus/wave_import_fuzzer build/fuzz-corpus/playback_fuzzer >/dev/null

# libFLAC sizes what it reads of the metadata by the file's length fields
# before it reads it, whatever the file holds: a block by its 24 bits (up to
# 16 MiB), a comment or a picture's text by 32 bits (up to 4 GiB). It fills
# only the bytes the file has, and a claim it cannot get refuses the file;
# the targets that open recordings allow such claims, and the memory they
# really use stays under the RSS limit.
malloc_limit_of() {
  case $1 in
    recording_reader_fuzzer | wave_import_fuzzer | playback_fuzzer) echo 4097 ;;
    *) echo 8 ;;
  esac
}


workers=${FUZZ_WORKERS:-0}

run_target() {
  local target=$1
  local artifacts=build/fuzz-findings/$target
  local fork=()
  rm -rf "$artifacts"  # what an earlier run found is in its own log
  mkdir -p "build/fuzz-corpus/$target" "$artifacts"
  # Fork mode goes on after a finding; its workers' reports reach the log.
  if [ "$workers" -gt 0 ]; then fork=(-fork="$workers" -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1); fi
  # Each sanitizer report ends the run (undefined behaviour is fatal in this build).
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} LSAN_OPTIONS=suppressions=fuzz/lsan.supp \
    UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
    ./build/fuzz/fuzz/"$target" "${fork[@]}" "build/fuzz-corpus/$target" -dict=fuzz/fuzz.dict \
    -max_total_time="$seconds" -max_len=16384 -malloc_limit_mb="$(malloc_limit_of "$target")" \
    -rss_limit_mb=2048 -timeout=20 -print_final_stats=1 -artifact_prefix="$artifacts/" \
    >"build/fuzz/$target.log" 2>&1
}

# The findings a log reports: every sanitizer's or libFuzzer's report (a
# crash, undefined behaviour, a leak, a time-out, an out-of-memory) ends in
# one "SUMMARY:" line; in fork mode the last progress line also counts the
# workers' out-of-memories, time-outs and crashes.
reported_findings() {
  local summaries forked
  summaries=$(grep -c '^SUMMARY: ' "$1" || true)
  forked=$(grep -Eo 'oom/timeout/crash: [0-9]+/[0-9]+/[0-9]+' "$1" | tail -1 | grep -Eo '[0-9]+/[0-9]+/[0-9]+' |
    awk -F/ '{print $1 + $2 + $3}')
  forked=${forked:-0}
  echo $((summaries > forked ? summaries : forked))
}

# Executions and executions per second: the final statistics, or in fork mode
# the last progress line.
executions_of() {
  local count
  count=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$1" | grep -Eo '[0-9]+$' | tail -1)
  [ -n "$count" ] || count=$(grep -Eo '^#[0-9]+' "$1" | tail -1 | tr -d '#')
  echo "${count:-0}"
}
rate_of() {
  local rate
  rate=$(grep -Eo 'stat::average_exec_per_sec: *[0-9]+' "$1" | grep -Eo '[0-9]+$' | tail -1)
  # Fork mode's progress lines give the rate of the last job; the mean over
  # the run is the executions over the time.
  if [ -z "$rate" ]; then
    local last
    last=$(grep -E '^#[0-9]+: .* time: [0-9]+s' "$1" | tail -1)
    if [ -n "$last" ]; then
      rate=$(echo "$last" | sed -E 's/^#([0-9]+):.* time: ([0-9]+)s.*/\1 \2/' | awk '{print ($2 > 0) ? int($1 / $2) : 0}')
    fi
  fi
  echo "${rate:-0}"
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
  runs=$(executions_of "$log")
  rate=$(rate_of "$log")
  # Fork mode may keep an input twice (the worker and the merge); its count
  # comes from the log.
  kept=0
  if [ "$workers" -eq 0 ]; then kept=$(find "build/fuzz-findings/$target" -type f | wc -l); fi
  reported=$(reported_findings "$log")
  findings=$((kept > reported ? kept : reported))
  echo "$target: executions $runs, executions/s $rate, findings $findings"
  if [ "${status[$target]}" -ne 0 ] || [ "$findings" -ne 0 ]; then
    failed=1
    tail -40 "$log"
  fi
done
exit $failed
