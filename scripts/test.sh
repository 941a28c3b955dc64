#!/usr/bin/env bash
# Sets up the machine, builds Talvoro in Release with warnings as errors and runs
# the whole suite, holds the transcription quality report to its floors
# (scripts/transcription_report.sh), checks the layout and the clang-tidy checks of the C++ files
# changed since the merge base (scripts/check_style.sh), then runs the same
# suite again in an AddressSanitizer + UndefinedBehaviorSanitizer build, the
# playback tests, the playback stress test and the analysis on worker threads
# under ThreadSanitizer, and finally runs each fuzz target for a minute
# (scripts/fuzz.sh). The summary at the end counts each test once.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)

run_suite() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DTALVORO_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" | tee "$dir/ctest.log"
}

echo "== Release build and tests"
run_suite build/release -DCMAKE_BUILD_TYPE=Release

echo "== Transcription quality report: the corpus and the generated voices against their floors"
bash scripts/transcription_report.sh build/release

echo "== Style of the C++ files changed since the merge base (or the last commit)"
STYLE_JOBS=$jobs bash scripts/check_style.sh build/release

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build and tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVORO_SANITIZE=ON -DTALVORO_BUILD_BENCH=OFF

echo "== ThreadSanitizer build, playback tests, playback stress and the analysis on worker threads"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVORO_WERROR=ON \
  -DTALVORO_TSAN=ON -DTALVORO_BUILD_BENCH=OFF >/dev/null
cmake --build build/tsan -j "$jobs" --target playback_tests reliability_tests platform_tests \
  pitch_tests project_tests
# ThreadSanitizer's memory layout can clash with high address randomisation on
# newer kernels; running without it avoids that.
no_aslr=()
if setarch "$(uname -m)" -R true 2>/dev/null; then no_aslr=(setarch "$(uname -m)" -R); fi
SDL_AUDIODRIVER=dummy TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  "${no_aslr[@]}" build/tsan/tests/playback/playback_tests | tee build/tsan/playback.log
SDL_AUDIODRIVER=dummy TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  "${no_aslr[@]}" build/tsan/tests/reliability/reliability_tests --gtest_filter='*PlaybackUnderStress*' |
  tee build/tsan/stress.log
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  "${no_aslr[@]}" build/tsan/tests/platform/platform_tests --gtest_filter='WorkerPool.*' |
  tee build/tsan/pool.log
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  "${no_aslr[@]}" build/tsan/tests/pitch/pitch_tests \
  --gtest_filter='ParallelTracker.*:PitchTracker.TrackersOnTwoThreadsAnalyseAtTheSameTime' |
  tee build/tsan/tracker.log
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  "${no_aslr[@]}" build/tsan/tests/project/project_tests \
  --gtest_filter='ImportTracking.APoolGivesTheSameProject:*EnvelopeReference.*OnAPool*' |
  tee build/tsan/import.log

echo "== Fuzzing: each target for 60 seconds"
bash scripts/fuzz.sh 60

# Every step above stops the script on a failure, so reaching here means all
# passed. A test that ran in several builds counts once; build/test-summary.tsv
# lists each test with the builds it ran in.
echo "== Tests per build"
bash scripts/test_summary.sh release=build/release/ctest.log asan=build/asan/ctest.log \
  tsan=build/tsan/playback.log tsan=build/tsan/stress.log tsan=build/tsan/pool.log \
  tsan=build/tsan/tracker.log tsan=build/tsan/import.log --list build/test-summary.tsv
