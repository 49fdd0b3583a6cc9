#!/usr/bin/env python3
"""Times whole `krovane --render` processes and reads their peak memory, taking the programs
and objects in turn round by round, so that the machine's drift falls on all of them alike.

    bench/render_process.py [--runs N] PROGRAM [PROGRAM ...]

For each PROGRAM (a krovane executable, for instance an older build beside the new one) it
renders at 640 x 480 the arrow (no object), the 254 x 254 grid and 65,535 triangles (written
by samples/make_knot.py into a temporary folder). It prints, per program and object, the
medians of the wall time, the CPU time (user + system) and the peak resident memory
(ru_maxrss), and each object's wall time as a multiple of the arrow's of the same program.
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def run(argv):
    """Wall ms, CPU ms and peak resident MiB of one process."""
    start = time.monotonic()
    child = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(child.pid, 0)
    wall = (time.monotonic() - start) * 1000
    if status != 0:
        sys.stderr.write("failed: %s\n%s" % (" ".join(argv), child.stderr.read().decode()))
        sys.exit(1)
    child.stderr.close()
    return wall, (usage.ru_utime + usage.ru_stime) * 1000, usage.ru_maxrss / 1024


def main(argv):
    runs = 15
    if len(argv) > 2 and argv[1] == "--runs":
        runs = int(argv[2])
        argv = argv[:1] + argv[3:]
    programs = argv[1:]
    if not programs:
        sys.stderr.write(__doc__)
        return 2
    with tempfile.TemporaryDirectory() as scratch:
        make = [sys.executable, os.path.join(HERE, "..", "samples", "make_knot.py")]
        grid = os.path.join(scratch, "grid254.lwo")
        triangles = os.path.join(scratch, "triangles65535.lwo")
        subprocess.run(make + ["--grid", "254", grid], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(make + ["--triangles", triangles], check=True, stdout=subprocess.DEVNULL)
        objects = [("arrow", []), ("grid", [grid]), ("triangles", [triangles])]
        out = os.path.join(scratch, "out.png")
        results = {}
        for round_ in range(runs + 1):  # the first round warms the caches and is not counted
            for p, program in enumerate(programs):
                for name, files in objects:
                    figures = run([program, "--render", out] + files)
                    if round_ > 0:
                        results.setdefault((p, name), []).append(figures)
        for p, program in enumerate(programs):
            print(program)
            arrow = statistics.median(f[0] for f in results[(p, "arrow")])
            for name, _ in objects:
                figures = results[(p, name)]
                wall, cpu, peak = (statistics.median(f[i] for f in figures) for i in range(3))
                print("  %-10s wall %6.1f ms  cpu %6.1f ms  peak %6.1f MiB  %4.2f x arrow" %
                      (name, wall, cpu, peak, wall / arrow))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
