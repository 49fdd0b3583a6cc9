#!/usr/bin/env python3
"""Times the desktop program from its start to its first frame on the screen, and reads the
memory it holds then (VmRSS), over several runs.

    xvfb-run -a -s "-screen 0 1280x1024x24" bench/first_frame.py BUILD/app/krovane [RUNS] [OBJECT]

The program is started with its hidden option --first-frame, which prints the monotonic clock at
its first buffer swap and its VmRSS, and then ends. Without OBJECT the 254 x 254 grid of
samples/make_knot.py is written to a temporary file and used. Prints each run and the medians.
"""

import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def main(argv):
    if len(argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    program = argv[1]
    runs = int(argv[2]) if len(argv) > 2 else 9
    with tempfile.TemporaryDirectory() as scratch:
        obj = argv[3] if len(argv) > 3 else os.path.join(scratch, "grid254.lwo")
        if len(argv) <= 3:
            subprocess.run([sys.executable, os.path.join(HERE, "..", "samples", "make_knot.py"),
                            "--grid", "254", obj], check=True, stdout=subprocess.DEVNULL)
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(scratch, "config"))
        times, memory = [], []
        for i in range(runs):
            start = time.monotonic_ns()
            done = subprocess.run([program, "--first-frame", obj], env=env, capture_output=True,
                                  text=True, timeout=120)
            found = re.search(r"first-frame monotonic_ns=(\d+) vmrss_kb=(-?\d+)", done.stdout)
            if not found:
                sys.stderr.write("no first frame reported:\n" + done.stdout + done.stderr)
                return 1
            times.append((int(found.group(1)) - start) / 1e6)
            memory.append(int(found.group(2)))
            print("run %d: %.0f ms, VmRSS %d kB" % (i + 1, times[-1], memory[-1]))
        print("median: %.0f ms to the first frame, VmRSS %.0f kB (%.1f MiB)" %
              (statistics.median(times), statistics.median(memory),
               statistics.median(memory) / 1024))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
