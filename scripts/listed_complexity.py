#!/usr/bin/env python3
"""Passes clang-tidy's output through, less the cognitive-complexity findings of
the functions listed in the given file: functions that were above the
threshold when it was set, kept there until they are split. Exits 1 when a
function that is not listed is above the threshold.

    clang-tidy ... | python3 scripts/listed_complexity.py scripts/complex_functions.txt

A listed line is `PATH FUNCTION [COMPLEXITY]`, the path from the repository's
top, the function's name as clang-tidy gives it; `#` starts a comment.
"""
import os
import re
import sys

HEADER = re.compile(r"^(?P<path>/[^:]+):\d+:\d+: (?:warning|error): (?P<message>.*)$")
COMPLEXITY = re.compile(
    r"function '(?P<name>[^']+)' has cognitive complexity of \d+ \(threshold \d+\) "
    r"\[readability-function-cognitive-complexity\]$")


def listed(path):
    functions = set()
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            fields = line.split("#", 1)[0].split()
            if len(fields) >= 2:
                functions.add((fields[0], fields[1]))
    return functions


def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    known = listed(sys.argv[1])
    unlisted = 0
    keep = True
    for line in sys.stdin:
        header = HEADER.match(line)
        if header:
            complexity = COMPLEXITY.search(header.group("message"))
            keep = True
            if complexity:
                where = os.path.relpath(header.group("path"), top)
                keep = (where, complexity.group("name")) not in known
                unlisted += keep
        if keep:
            sys.stdout.write(line)
    if unlisted:
        print(f"style: {unlisted} function(s) above the cognitive-complexity threshold; split "
              "them into steps (the functions listed in " + sys.argv[1] + " are older ones)")
    return 1 if unlisted else 0


if __name__ == "__main__":
    sys.exit(main())
