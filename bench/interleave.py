#!/usr/bin/env python3
"""Commands timed side by side: each round runs every command once, in turn,
so that the load of a shared machine falls on all of them alike. Prints the
median wall, user and system time of each and its median ratio to the first
command (the ratio of the same round, then the median of those); then CPU
(user + system) and its median ratio to the first, and the spread of the
wall-time ratios over the rounds.

Usage: bench/interleave.py ROUNDS 'name=command' 'name=command' ...
Commands run through sh; standard output is thrown away."""
import os
import statistics
import subprocess
import sys
import time


def run(command):
    start = time.perf_counter()
    p = subprocess.Popen(["sh", "-c", command], stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit(f"failed ({status}): {command}")
    return wall, usage.ru_utime, usage.ru_stime


def main():
    rounds = int(sys.argv[1])
    named = [a.split("=", 1) for a in sys.argv[2:]]
    for _, command in named:  # warm up, and the page cache
        run(command)
    times = {name: [] for name, _ in named}
    for _ in range(rounds):
        for name, command in named:
            times[name].append(run(command))
    first = named[0][0]
    print(f"| run | median ms | user ms | system ms | / {first} | CPU ms | CPU / {first} "
          f"| wall / {first}, min-max |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|")
    for name, _ in named:
        t = times[name]
        walls = [a[0] / b[0] for a, b in zip(t, times[first])]
        ratio = statistics.median(walls)
        wall, user, system = (statistics.median(x[i] for x in t) * 1000 for i in range(3))
        cpu = statistics.median((x[1] + x[2]) for x in t) * 1000
        cpu_ratio = statistics.median((a[1] + a[2]) / (b[1] + b[2]) for a, b in zip(t, times[first]))
        print(f"| {name} | {wall:.0f} | {user:.0f} | {system:.0f} | {ratio:.2f} | {cpu:.0f} "
              f"| {cpu_ratio:.2f} | {min(walls):.2f}-{max(walls):.2f} |")


main()
