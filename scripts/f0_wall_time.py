#!/usr/bin/env python3
"""Wall and CPU time of `talvoro-cli f0` on one recording, an earlier build
against a new one, both at each of several thread counts.

The runs are interleaved round by round, so that the load of a shared machine
falls on both builds alike; the figures are the median wall time and the
median CPU time (user and system, the whole process) over the rounds, the
minimum wall time beside them, and the largest peak resident size of a run.

    scripts/f0_wall_time.py BASE_CLI NEW_CLI TAKE.wav [--rounds 15] [--threads 1 8]
"""
import argparse
import os
import subprocess
import time


def run_once(command):
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise subprocess.CalledProcessError(child.returncode, command)
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("base", help="the earlier talvoro-cli")
    parser.add_argument("new", help="the talvoro-cli to measure")
    parser.add_argument("take", help="the recording to analyse")
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--threads", type=int, nargs="+", default=[1, 2, 4, 8, 15])
    args = parser.parse_args()

    cases = []
    for threads in args.threads:
        for name, program in (("base", args.base), ("new", args.new)):
            cases.append((f"{name} --threads {threads}",
                          [program, "f0", "--format", "csv", "-o", f"/tmp/f0_wall_time_{name}_{threads}.csv",
                           "--threads", str(threads), args.take]))
    runs = {name: [] for name, _ in cases}
    for _ in range(args.rounds):
        for name, command in cases:
            runs[name].append(run_once(command))

    print("load average:", " ".join(f"{x:.1f}" for x in os.getloadavg()))
    def median(values):
        return sorted(values)[len(values) // 2]
    one_thread = {}
    for name, _ in cases:
        walls = [wall for wall, _, _ in runs[name]]
        cpus = [cpu for _, cpu, _ in runs[name]]
        peak = max(rss for _, _, rss in runs[name])
        build, threads = name.split(" --threads ")
        one_thread.setdefault(build, median(walls))
        print(f"{name:18s} wall median {median(walls) * 1000:7.1f} ms (min {min(walls) * 1000:6.1f})"
              f"  cpu median {median(cpus) * 1000:7.1f} ms  peak {peak:5.1f} MB"
              f"  first count/this {one_thread[build] / median(walls):5.2f}")


if __name__ == "__main__":
    main()
