#!/usr/bin/env bash
# Makes the corpus of other voices into BUILD_DIR/corpus, runs the
# transcription quality report over it and over the generated conditions, and
# fails when any row falls below its floor in bench/transcription_floors.tsv,
# or when a second run on one thread gives other figures. The table is kept in
# BUILD_DIR/transcription_quality.txt.
#
# usage: bash scripts/transcription_report.sh [BUILD_DIR]     (default build/release)
# The corpus maker is ../shared/corpus/make.sh beside the checkout (or
# $TALVORO_CORPUS_MAKER); its Debian packages come with scripts/setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}

maker=${TALVORO_CORPUS_MAKER:-}
if [ -z "$maker" ]; then
  for candidate in ../shared/corpus/make.sh ../../shared/corpus/make.sh; do
    if [ -f "$candidate" ]; then maker=$candidate; break; fi
  done
fi
if [ -z "$maker" ] || [ ! -f "$maker" ]; then
  echo "transcription report: no corpus maker (../shared/corpus/make.sh); set TALVORO_CORPUS_MAKER" >&2
  exit 1
fi

corpus=$(pwd)/$build/corpus   # the maker needs an absolute folder
rm -rf "$corpus"
sh "$maker" "$corpus" >/dev/null
report=("$build/bench/transcription_quality" --generated --floors bench/transcription_floors.tsv
  "$corpus")
"${report[@]}" | tee "$build/transcription_quality.txt"
# The figures are the same bits on every run and for any number of threads.
"${report[@]}" -j 1 >"$build/transcription_quality.one_thread.txt"
if ! cmp -s "$build/transcription_quality.txt" "$build/transcription_quality.one_thread.txt"; then
  echo "transcription report: a second run on one thread gave other figures:" >&2
  diff "$build/transcription_quality.txt" "$build/transcription_quality.one_thread.txt" >&2 || true
  exit 1
fi
