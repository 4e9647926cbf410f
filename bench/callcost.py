#!/usr/bin/env python3
"""Instructions per call of named functions in a callgrind profile.

    valgrind --tool=callgrind --callgrind-out-file=cg.out \\
        build/bench/wyn_bench --benchmark_filter=BM_DisplayUnchanged/erase:1 --benchmark_min_time=0.3
    python3 bench/callcost.py cg.out PresentFrame RefreshDisplay

For each NAME, the calls of functions called NAME (their name up to the
argument list; lambdas inside them are not counted) and the inclusive
instructions (Ir) of those calls divided by their number: the cost of one
call, start-up and set-up of the benchmark left out.
"""

import re
import sys


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    path, wanted = sys.argv[1], sys.argv[2:]
    names = {}
    totals = {w: [0, 0] for w in wanted}
    called = None
    with open(path) as f:
        lines = f.read().split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        m = re.match(r"^(c?fn)=\((\d+)\)(?: (.*))?$", line)
        if m:
            if m.group(3):
                names[m.group(2)] = m.group(3)
            called = names.get(m.group(2), "") if m.group(1) == "cfn" else None
        elif line.startswith("calls=") and called is not None:
            count = int(line.split("=")[1].split()[0])
            cost = lines[i + 1].split()
            ir = int(cost[1]) if len(cost) > 1 else 0
            base = called.split("(")[0]
            for w in wanted:
                if base == w and "lambda" not in called:
                    totals[w][0] += count
                    totals[w][1] += ir
            i += 1
        i += 1
    for w in wanted:
        count, ir = totals[w]
        print("%-20s calls %9d  Ir per call %s" % (w, count, "{:,}".format(round(ir / count)) if count else "-"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
