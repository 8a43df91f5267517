#!/usr/bin/env python3
"""Kill soak: the kill test's six flows (win, loss, revive with coins, purchase, prop use, video
coins), killed with SIGKILL at random moments many thousand times, and the totals printed.

Usage: tools/soak/kill.py [--kills N] [--build DIR]   (`make soak-kill` builds and runs it, niced)
Not part of CI: 10,000 kills take a few minutes.
"""
import argparse
import math
import os
import re
import subprocess
import sys

LINE = re.compile(r"^(\w+): kills (\d+), torn files (\d+), half-kept events (\d+), lost coins (\d+), "
                  r"undone events (\d+)")
FLOWS = 6


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kills", type=int, default=10000, help="kills in all (spread over the flows)")
    parser.add_argument("--build", default="build/test", help="the test build folder")
    args = parser.parse_args()
    per_flow = max(1, math.ceil(args.kills / FLOWS))
    env = dict(os.environ, VIMO_KILLS=str(per_flow))
    build = os.path.abspath(args.build)
    run = subprocess.run([os.path.join(build, "e2e_tests"), "--gtest_filter=Flows/KillTest.*"],
                         cwd=build, env=env, capture_output=True, text=True)
    totals = [0, 0, 0, 0, 0]
    flows = 0
    for line in run.stdout.splitlines():
        m = LINE.match(line)
        if not m:
            continue
        flows += 1
        print(line)
        for i in range(5):
            totals[i] += int(m.group(i + 2))
    print("total: kills %d, torn files %d, half-kept events %d, lost coins %d, undone events %d" % tuple(totals))
    if run.returncode != 0 or flows != FLOWS:
        sys.stdout.write(run.stdout[-4000:])
        sys.stderr.write("kill soak FAILED (%d of %d flows reported)\n" % (flows, FLOWS))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
