#!/usr/bin/env python3
"""The growth tasks of the shared harness (grow.py) with two builds of the
editor and the peers interleaved in one run, so that "before" and "after"
meet the same load as the peers.

grow.py measures one build of wyn beside the peers. This runs its tasks with
each build given by --build NAME=PROGRAM (run with grow.py's wyn keys and
texts) and each peer, in rounds (every editor once per round), natively
(wall, cpu, peak RSS, output bytes: medians) or under callgrind
(instructions, one run each: they repeat to the instruction). The
workloads of peers.py (W1-W4) may be given among the tasks; they run once
per size given.

    python3 bench/slowpaths.py --build before=/tmp/wyn-old --build after=build/wyn \\
        --tasks save --runs 7 --md /tmp/save.md
    python3 bench/slowpaths.py --mode cg --build before=OLD --build after=build/wyn \\
        --tasks paste,format,search --peers nano,vim,dte --md /tmp/cg.md

Without the shared harness (../shared/bench beside the project, or --shared)
it says so and exits 0.
"""

import argparse
import os
import shutil
import statistics
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def median(runs, key):
    values = [r[key] for r in runs if r.get(key) is not None]
    return statistics.median(values) if values else None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--shared", default=os.path.join(ROOT, "..", "shared", "bench"),
                    help="the shared harness (grow.py, peers.py)")
    ap.add_argument("--build", action="append", default=[], help="NAME=PROGRAM, a build of wyn")
    ap.add_argument("--peers", default="nano,vim,dte")
    ap.add_argument("--mode", choices=["time", "cg"], default="time")
    ap.add_argument("--tasks", default="save")
    ap.add_argument("--sizes", default="1000,16000,60000")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--out", default=None, help="folder for the callgrind files")
    ap.add_argument("--md", default=None)
    args = ap.parse_args()
    if not os.path.exists(os.path.join(args.shared, "grow.py")):
        print("no shared harness at %s (give --shared): nothing measured" % args.shared)
        return 0
    sys.path.insert(0, os.path.abspath(args.shared))
    import grow  # noqa: E402
    import peers  # noqa: E402

    builds = [b.split("=", 1) for b in args.build]
    editors = [(name, "wyn", os.path.abspath(prog)) for name, prog in builds]
    editors += [(p, p, None) for p in args.peers.split(",") if p]
    g = argparse.Namespace(timeout=300 if args.mode == "cg" else 60,
                           dte_pause=1.5 if args.mode == "cg" else 0.1,
                           slow_gap=0.06 if args.mode == "cg" else 0.01,
                           keep=False, settle_ms=30)
    g.timeout = max(g.timeout, 120)
    out = None
    if args.mode == "cg":
        out = os.path.abspath(args.out or tempfile.mkdtemp(prefix="slowpaths-cg-"))
        os.makedirs(out, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="slowpaths-")
    bench = grow.GBench(g, scratch)
    bench.paste_file = os.path.join(scratch, "paste.txt")
    with open(bench.paste_file, "w") as f:
        f.write(grow.paste_text())
    results = {}
    try:
        bench.tmux.start()
        for task in args.tasks.split(","):
            workload = task in ("W1", "W2", "W3", "W4")
            for size in [0] if workload else [int(s) for s in args.sizes.split(",")]:
                first = -1 if args.mode == "time" else 0
                for rnd in range(first, args.runs if args.mode == "time" else 1):
                    for name, kind, prog in editors:
                        if kind == "wyn" and ((task == "copy" and size // 2 > grow.WYN_PASTEBUF) or
                                              (task == "paste" and size + grow.PASTE_N > grow.WYN_MAX)):
                            continue
                        prof = dict(peers.PROFILES[kind])
                        argv = [prog if x == "{wyn_dir}/build/wyn" else x for x in prof["cmd"]]
                        tag = "%s-%s-%d" % (name, task, size)
                        cg = os.path.join(out, tag + ".callgrind") if out else None
                        if args.mode == "cg":
                            argv = ["valgrind", "--tool=callgrind", "--log-file=" + os.path.join(out, tag + ".vglog"),
                                    "--callgrind-out-file=" + cg, "--dump-instr=no"] + argv
                        prof["argv"] = argv
                        if workload:
                            r = bench.run_once(name, prof, task)
                        else:
                            r = bench.run_task(kind, prof, task, size, g)
                        if args.mode == "cg":
                            r["ir"] = grow.total_ir(cg) if os.path.exists(cg) else None
                        print("%-8s %6d %-8s %s %s" % (task, size, name, "warm" if rnd < 0 else rnd + 1,
                                                       {k: (round(v, 2) if isinstance(v, float) else v)
                                                        for k, v in r.items()}), flush=True)
                        if rnd >= 0:
                            results.setdefault((task, size, name), []).append(r)
    finally:
        bench.tmux.stop()
        shutil.rmtree(scratch, ignore_errors=True)

    rows = ["| task | size | editor | %s | peak RSS KiB | output bytes | status |" %
            ("Ir" if args.mode == "cg" else "wall ms | cpu ms"),
            "|---|---:|---|---:|%s---:|---:|---|" % ("" if args.mode == "cg" else "---:|")]
    for (task, size, name), runs in results.items():
        status = "ok" if all(r["ok"] for r in runs) else "FAILED: %s" % next(
            r.get("reason") for r in runs if not r["ok"])
        figure = "{:,}".format(median(runs, "ir") or 0) if args.mode == "cg" else \
            "%.1f | %.1f" % (median(runs, "wall_ms"), median(runs, "cpu_ms"))
        rows.append("| %s | %d | %s | %s | %s | %s | %s |" % (
            task, size, name, figure, "{:,}".format(int(median(runs, "rss_kib"))),
            "{:,}".format(int(median(runs, "out_bytes"))), status))
    table = "\n".join(rows) + "\n"
    print(table)
    if args.md:
        with open(args.md, "w") as f:
            f.write(table)
    return 0


if __name__ == "__main__":
    sys.exit(main())
