#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer + UndefinedBehavior
# Sanitizer) and runs each for the given number of seconds (default 60),
# printing executions, executions per second and findings.
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(wave_import_fuzzer project_file_fuzzer label_file_fuzzer)

bash scripts/setup.sh >/dev/null
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTALVORO_FUZZ=ON -DTALVORO_BUILD_BENCH=OFF >/dev/null
cmake --build build/fuzz -j "$(nproc)" --target "${targets[@]}"
python3 scripts/make_fuzz_corpus.py build/fuzz-corpus >/dev/null

failed=0
for target in "${targets[@]}"; do
  corpus=build/fuzz-corpus/$target
  artifacts=build/fuzz-findings/$target
  mkdir -p "$corpus" "$artifacts"
  log=build/fuzz/$target.log
  set +e
  ./build/fuzz/fuzz/$target "$corpus" -dict=fuzz/fuzz.dict -max_total_time="$seconds" \
    -max_len=65536 -rss_limit_mb=2048 -timeout=20 -artifact_prefix="$artifacts/" >"$log" 2>&1
  rc=$?
  set -e
  runs=$(grep -Eo 'Done [0-9]+ runs' "$log" | grep -Eo '[0-9]+' || echo 0)
  rate=$(grep -Eo 'exec/s: [0-9]+' "$log" | tail -1 | grep -Eo '[0-9]+' || echo 0)
  findings=$(find "$artifacts" -type f | wc -l)
  echo "$target: executions $runs, executions/s $rate, findings $findings"
  if [ "$rc" -ne 0 ] || [ "$findings" -ne 0 ]; then
    failed=1
    tail -40 "$log"
  fi
done
exit $failed
