#!/usr/bin/env bash
# Checks the C++ files: every file of the tree must be laid out as
# .clang-format says (about a second), and the sources changed since a base
# commit must pass the .clang-tidy checks (the whole tree passed them when
# they were set; the changed files alone keep the run short); in a changed file,
# a function above the cognitive-complexity threshold fails it unless
# scripts/complex_functions.txt lists it (older functions, until they are
# split).
#
#   bash scripts/check_style.sh [BUILD_DIR]   # default build/release (its compile_commands.json)
#   STYLE_JOBS=N (default 4) clang-tidy processes at a time
#
# The base is $TALVORO_STYLE_BASE when set; otherwise, on a branch, its merge
# base with main; on main itself (or a branch not ahead of it) the previous
# commit, which for a merge covers everything the merge brought in.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}

base=${TALVORO_STYLE_BASE:-}
if [ -z "$base" ]; then
  head=$(git rev-parse HEAD)
  if git rev-parse -q --verify main >/dev/null && [ "$(git merge-base HEAD main)" != "$head" ]; then
    base=$(git merge-base HEAD main)
  elif git rev-parse -q --verify HEAD~1 >/dev/null; then
    base=HEAD~1
  else
    echo "style: no earlier commit to compare with, nothing checked"
    exit 0
  fi
fi

mapfile -t changed < <(git diff --name-only --diff-filter=ACMR "$base" -- '*.cpp' '*.h')
if [ ${#changed[@]} -eq 0 ]; then
  echo "style: no C++ file changed since $(git rev-parse --short "$base")"
  exit 0
fi
echo "style: ${#changed[@]} C++ files changed since $(git rev-parse --short "$base")"

# Layout of every C++ file of the tree (about a second), so that no file is
# left off the format.
mapfile -t tracked < <(git ls-files -- '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${tracked[@]}" 2>/dev/null; then
  clang-format --dry-run "${tracked[@]}" 2>&1 | grep 'warning:' | cut -d: -f1 | sort -u |
    sed 's/^/style: not laid out as .clang-format says: /'
  echo "style: run: clang-format -i on the files above"
  exit 1
fi

# The checks, on the changed sources and on the sources beside changed
# headers; diagnostics are reported for those headers only.
sources=()
headers=()
for file in "${changed[@]}"; do
  case $file in
    *.cpp) sources+=("$file") ;;
    *.h)
      headers+=("$file")
      [ -f "${file%.h}.cpp" ] && sources+=("${file%.h}.cpp")
      ;;
  esac
done
# Only sources the build compiles (a test's helper script folder has none).
compiled=()
for file in $(printf '%s\n' "${sources[@]}" | sort -u); do
  if grep -qF "\"file\": \"$PWD/$file\"" "$build/compile_commands.json"; then compiled+=("$file"); fi
done
header_filter='^$'
if [ ${#headers[@]} -gt 0 ]; then
  header_filter=$(printf '%s\n' "${headers[@]}" | sed 's/[.]/[.]/g; s/^/\//; s/$/$/' | paste -sd'|')
fi
if [ ${#compiled[@]} -gt 0 ]; then
  # -Wno-error: the build's own warnings are the compiler's business, not this check's.
  # A function above the cognitive-complexity threshold is a warning that
  # listed_complexity.py passes for the older functions it lists and fails
  # for any other.
  tidy_failed=0
  tidy_output=$(printf '%s\n' "${compiled[@]}" |
    xargs -P "${STYLE_JOBS:-4}" -n 4 clang-tidy -p "$build" --quiet --extra-arg=-Wno-error \
      --header-filter="$header_filter" 2>/dev/null) || tidy_failed=1
  complex=0
  python3 scripts/listed_complexity.py scripts/complex_functions.txt <<<"$tidy_output" || complex=1
  if [ "$tidy_failed" -ne 0 ] || [ "$complex" -ne 0 ]; then
    echo "style: clang-tidy found the problems above"
    exit 1
  fi
fi
echo "style: layout and checks pass"
