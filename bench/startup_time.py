#!/usr/bin/env python3
"""Start-up benchmark: exec of the real program to its first title picture.

Runs the game (the program given, from the source folder, as the game runs
from its own folder) with -v on the display in DISPLAY, a new player each
time (an empty save folder), and reads its log as it comes: the program
logs its start-up milestones ("start-up: <milestone> at <ms> ms after exec":
main, fonts, window, GL ready, manifest, first frame, title), the title once
the first frame of the title menu has been drawn. The figure is the time
from just before the exec to the arrival of that line, taken here; the
program's own timeline (to a hundredth of a second at exec) is printed
beside it. One run first to warm the file cache, then the measured runs;
best and median. Stops each program with SIGTERM, which ends it as closing
its window does.

    bench/startup_time.py build-bench/source/quillbramble [--runs 3]
"""

import argparse
import os
import re
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import time

MILESTONE = re.compile(r"^start-up: (.+) at (\d+) ms after exec$")
TIMEOUT_S = 30


def run_once(program, source):
    with tempfile.TemporaryDirectory(prefix="qb-startup-") as data:
        env = dict(os.environ, XDG_DATA_HOME=data)
        start = time.monotonic()
        process = subprocess.Popen([program, "-v"], cwd=source, env=env, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT)
        timeline = []
        title = None
        buffered = b""
        try:
            while title is None:
                left = TIMEOUT_S - (time.monotonic() - start)
                if left <= 0:
                    raise RuntimeError("no title picture within %d s" % TIMEOUT_S)
                ready, _, _ = select.select([process.stdout], [], [], left)
                if not ready:
                    continue
                chunk = os.read(process.stdout.fileno(), 65536)
                now = time.monotonic()
                if not chunk:
                    raise RuntimeError("the program ended before its title picture (status %s)"
                                       % process.wait())
                buffered += chunk
                *lines, buffered = buffered.split(b"\n")
                for line in lines:
                    found = MILESTONE.match(line.decode(errors="replace"))
                    if not found:
                        continue
                    timeline.append((found.group(1), int(found.group(2))))
                    if found.group(1) == "title":
                        title = (now - start) * 1000
        finally:
            process.send_signal(signal.SIGTERM)
            try:
                process.communicate(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.communicate()
        return title, timeline


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("program")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--source", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                        help="the game's folder (assets/, manifest/)")
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("startup_time: no DISPLAY")
    program = os.path.abspath(args.program)

    run_once(program, args.source)  # warms the file cache
    titles = []
    for n in range(args.runs):
        title, timeline = run_once(program, args.source)
        titles.append(title)
        steps = ", ".join("%s %d" % (name, ms) for name, ms in timeline)
        print("run %d: exec to the first title picture %.0f ms (the program's timeline, ms after exec: %s)"
              % (n + 1, title, steps))
    print("exec to the first title picture: best %.0f ms, median %.0f ms of %d runs"
          % (min(titles), statistics.median(titles), len(titles)))
    load = os.getloadavg()[0]
    print("load average while measured: %.1f on %d processors" % (load, os.cpu_count()))


if __name__ == "__main__":
    main()
