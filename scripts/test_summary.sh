#!/usr/bin/env bash
# Prints the closing summary of scripts/test.sh from the logs of its runs:
#   bash scripts/test_summary.sh BUILD=LOG [BUILD=LOG ...] [--list FILE]
# Each LOG is a CTest log or a GoogleTest program's output. A test that ran in
# several builds (the playback tests run in Release, ASan and TSan) is counted
# once; the lines before the last say how many tests each build ran, and FILE,
# when given, lists every test with the builds it passed in. The last line is
# "summary: N passed, M failed", N and M counting distinct tests.
set -euo pipefail

list=""
runs=()
while [ $# -gt 0 ]; do
  case $1 in
    --list) list=$2; shift 2 ;;
    *=*) runs+=("$1"); shift ;;
    *) echo "test_summary: expected BUILD=LOG or --list FILE, got '$1'" >&2; exit 2 ;;
  esac
done

# One "build<TAB>outcome<TAB>test" line per test result in every log.
results() {
  local run build log
  for run in "${runs[@]}"; do
    build=${run%%=*}
    log=${run#*=}
    sed -E 's/\x1b\[[0-9;]*m//g' "$log" | awk -v build="$build" '
      # A value-parameterised test is named by its value in CTest and by its
      # index in GoogleTest ("Rates/Suite.Name/8-byte object <...>" against
      # "Rates/Suite.Name/0"): both become the name up to the parameter and
      # the how-many-th of that test the log reports.
      function key(name,   base) {
        if (match(name, /^[^ ]*\.[^ \/]+\//)) {
          base = substr(name, 1, RLENGTH)
          return base "#" (++seen[base])
        }
        return name
      }
      # CTest: "  3/416 Test  #12: Suite.Name ......   Passed    0.02 sec"
      /^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: / {
        name = $0
        sub(/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: /, "", name)
        sub(/ +\.* *(Passed|Failed|\*\*\*|Not Run|Disabled).*$/, "", name)
        if ($0 ~ /\*\*\*Skipped|Not Run|Disabled/) outcome = "skipped"
        else if ($0 ~ / Passed /) outcome = "passed"
        else outcome = "failed"
        print build "\t" outcome "\t" key(name)
        next
      }
      # GoogleTest: "[       OK ] Suite.Name (3 ms)", "[  FAILED  ] Suite.Name (3 ms)"
      /^\[       OK \] [^ ]+ \(/ { print build "\tpassed\t" key($4); next }
      /^\[  FAILED  \] [^ ]+ \(/ { print build "\tfailed\t" key($4); next }
      /^\[  SKIPPED \] [^ ]+ \(/ { print build "\tskipped\t" key($4); next }
    '
  done
}

all=$(results)
if [ -z "$all" ]; then
  echo "test_summary: no test results in the logs" >&2
  exit 1
fi

# Per build, in the order the builds first appear.
builds=()
for run in "${runs[@]}"; do
  build=${run%%=*}
  case " ${builds[*]} " in *" $build "*) ;; *) builds+=("$build") ;; esac
done
for build in "${builds[@]}"; do
  printf '%s\n' "$all" | awk -F'\t' -v build="$build" '
    $1 == build { n[$2]++ }
    END {
      line = sprintf("  %-8s %d passed", build ":", n["passed"] + 0)
      if (n["failed"]) line = line sprintf(", %d failed", n["failed"])
      if (n["skipped"]) line = line sprintf(", %d skipped", n["skipped"])
      print line
    }'
done

# Per test: failed anywhere beats passed; skipped everywhere counts as neither.
printf '%s\n' "$all" | awk -F'\t' -v list="$list" '
  {
    if ($3 in builds) {
      joined = builds[$3] "," $1
    } else {
      order[++count] = $3
      joined = $1
    }
    builds[$3] = joined
    if ($2 == "failed") failed[$3] = 1
    else if ($2 == "passed") passed[$3] = 1
  }
  END {
    p = 0; f = 0
    for (i = 1; i <= count; i++) {
      t = order[i]
      state = (t in failed) ? "failed" : (t in passed) ? "passed" : "skipped"
      if (state == "failed") f++
      else if (state == "passed") p++
      if (list != "") print t "\t" state "\t" builds[t] > list
    }
    printf "  each test counted once: %d distinct tests ran\n", count
    printf "summary: %d passed, %d failed\n", p, f
  }'
