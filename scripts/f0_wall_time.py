#!/usr/bin/env python3
"""Wall and CPU time of `talvoro-cli f0` on one recording, an earlier build
against a new one at several thread counts.

The runs are interleaved round by round, so that the load of a shared machine
falls on both builds alike; the figures are the minimum wall time and the
median CPU time over the rounds.

    scripts/f0_wall_time.py BASE_CLI NEW_CLI TAKE.wav [--rounds 15] [--threads 1 8]
"""
import argparse
import os
import resource
import subprocess
import time


def run_once(command):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime + after.ru_stime) - (before.ru_utime + before.ru_stime)
    return wall, cpu


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("base", help="the earlier talvoro-cli (run with its default threads)")
    parser.add_argument("new", help="the talvoro-cli to measure")
    parser.add_argument("take", help="the recording to analyse")
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--threads", type=int, nargs="+", default=[1, 2, 4, 8, 15])
    args = parser.parse_args()

    cases = [("base", [args.base, "f0", args.take])]
    for threads in args.threads:
        cases.append((f"new --threads {threads}",
                      [args.new, "f0", "--threads", str(threads), args.take]))
    runs = {name: [] for name, _ in cases}
    for _ in range(args.rounds):
        for name, command in cases:
            runs[name].append(run_once(command))

    print("load average:", " ".join(f"{x:.1f}" for x in os.getloadavg()))
    base_wall = min(wall for wall, _ in runs["base"])
    for name, _ in cases:
        walls = sorted(wall for wall, _ in runs[name])
        cpus = sorted(cpu for _, cpu in runs[name])
        print(f"{name:18s} wall min {walls[0] * 1000:7.1f} ms"
              f"  cpu median {cpus[len(cpus) // 2] * 1000:7.1f} ms"
              f"  base/this {base_wall / walls[0]:5.2f}")


if __name__ == "__main__":
    main()
