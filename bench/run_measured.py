#!/usr/bin/python3
"""Runs one command with its output discarded and prints "wall_ms cpu_ms peak_KiB": the wall time by
the monotonic clock, the CPU time (user + system) and the peak resident memory of the command and
everything it waited for, from the kernel's rusage of children, to the microsecond.

    bench/run_measured.py program [arguments...]
"""
import resource
import subprocess
import sys
import time

start = time.perf_counter()
status = subprocess.call(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
wall = time.perf_counter() - start
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
if status != 0:
    sys.exit(status if status > 0 else 1)
print(f"{wall * 1000:.3f} {(usage.ru_utime + usage.ru_stime) * 1000:.3f} {usage.ru_maxrss}")
