#!/usr/bin/env python3
"""Large files beside the peers: a 100 MB log with LF line ends, through the
shared harness's tmux 80 x 25 and pty relay (GNU time for the peak resident
memory), natively.

Tasks, each from the start of a fresh editor on the same file:
  open     open, wait for the first line, quit
  end      end of text, wait for the last line, quit
  goto     go to the middle line by number, wait for it, quit
  search   find a string that stands only on the last line, wait for it, quit
  save     type a marker at the start, save, quit (the file is checked);
           beside it the time `cp` takes to copy the file on the same disk,
           alone and with the copy synced as a save syncs its file
  type     the same with 200 keys typed at the start as one burst
  keys     the same with 50 keys typed at the start one at a time, 20 ms
           apart (each its own command and frame; the gaps are left out)
  keys-mid the same at the start of the middle line (gone to by number)
  keys-end the same at the end of the text
  replace  replace-all of a string that about every tenth line holds
           ("svc[100", by "unit[100": a byte longer), without questions,
           then save (the file is checked); less the `save` task's time, what
           the replace-all costs. The peers' own: nano's ^\ with A(ll), vim's
           :%s///g, dte's `replace -g`

The new editor runs with `-o large-files=on` and reads the LF file as any
Linux file; its peers run with the flags of the harness's profiles.

    python3 bench/large.py --wyn build/wyn --editors wyn,dte,nano,vim --runs 3

The harness (`peers.py` and `grow.py`) is looked for in ../shared/bench beside
the repository, or where --harness says; without it this prints one line and
exits 0. With --callgrind DIR the new editor runs under valgrind's callgrind
and each of its runs also reports the instructions it executed (`ir`): the
difference between `type` and `save`, over the 200 keys, is what a typed key
costs.
"""
import argparse
import json
import os
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TASKS = ["open", "end", "goto", "search", "save", "type", "keys", "keys-mid", "keys-end", "replace"]
SLOW_KEYS = 50  # keys of the `keys` task, each sent on its own
MARK = "qqmk"
TYPED = ("typed words " * 20)[:200]
NEEDLE, REPLACEMENT = "svc[100", "unit[100"


def log_file(size):
    """An LF log of `size` bytes (whole lines); its first, middle and last
    lines, the middle one's number, and a string only the last line holds."""
    lines = []
    n = 0
    total = 0
    while total < size:
        n += 1
        line = "2027-01-01 12:%02d:%02d host svc[%d]: request %d served in %d ms\n" % (
            n // 60 % 60, n % 60, 1000 + n % 97, n, n % 503)
        lines.append(line)
        total += len(line)
    last = "2027-01-01 23:59:59 host svc[9999]: qqlast the end of the log\n"
    lines.append(last)
    data = "".join(lines).encode()
    mid = len(lines) // 2
    return dict(data=data, first=lines[0].strip()[:40], last=last.strip()[:40],
                mid_no=mid + 1, mid=lines[mid].strip()[:40], needle="qqlast", nlines=len(lines),
                mid_at=len("".join(lines[:mid]).encode()))


def steps(ed, task, fx):
    """('send', tokens) / ('wait', text) / ('pause', s), after the first line shows."""
    S = lambda *t: ("send", list(t))
    W = lambda t: ("wait", t)
    P = ("pause", 0.1)
    if ed == "wyn":
        quit_, typ, save = S("<M-x>"), lambda t: S(t), S("<F2>", "<M-x>")
        act = dict(end=[S("<C-NPage>"), W(fx["last"]), quit_],
                   goto=[S("<M-l>"), W("Go to line"), S(str(fx["mid_no"]), "<Enter>"), W(fx["mid"]), quit_],
                   search=[S("<F4>"), W("Find"), S(fx["needle"], "<Enter>"), S("<Enter>"),
                           W(fx["last"]), quit_])
    elif ed == "nano":
        quit_, typ, save = S("<C-x>"), lambda t: S(t), S("<C-s>", "<C-x>")
        act = dict(end=[S("<M-/>"), W(fx["last"]), quit_],
                   goto=[S("<C-_>"), P, S(str(fx["mid_no"]), "<Enter>"), W(fx["mid"]), quit_],
                   search=[S("<C-w>"), P, S(fx["needle"], "<Enter>"), W(fx["last"]), quit_])
    elif ed == "vim":
        quit_, typ, save = S(":q", "<Enter>"), lambda t: S("i", t, "<Escape>"), S(":wq", "<Enter>")
        act = dict(end=[S("G"), W(fx["last"]), quit_],
                   goto=[S(":%d" % fx["mid_no"], "<Enter>"), W(fx["mid"]), quit_],
                   search=[S("/" + fx["needle"], "<Enter>"), W(fx["last"]), quit_])
    else:  # dte: commands typed after Alt+X, with pauses so that they are not taken as a paste
        quit_, typ, save = S("<C-q>"), lambda t: S(t), S("<C-s>", "<C-q>")
        cmd = lambda c: [S("<M-x>"), P, S(c), P, S("<Enter>")]
        act = dict(end=[S("<M-e>"), W(fx["last"]), quit_],
                   goto=cmd("line %d" % fx["mid_no"]) + [W(fx["mid"]), quit_],
                   search=cmd("search " + fx["needle"]) + [W(fx["last"]), quit_])
    slow = [("slow", "k" * SLOW_KEYS)]
    if ed == "wyn":
        to_mid, to_end = act["goto"][:-1], act["end"][:-1]
        replace = [S("<S-F4>"), W("Find:"), S(NEEDLE, "<Enter>"), W("Replace with:"),
                   S(REPLACEMENT, "<Enter>"), W("Options"), S("N", "<Enter>"), W("replacement(s) made")]
    elif ed == "nano":
        to_mid, to_end = act["goto"][:-1], act["end"][:-1]
        replace = [S("<C-\\>"), P, S(NEEDLE, "<Enter>"), P, S(REPLACEMENT, "<Enter>"), P, S("a"),
                   W("Replaced")]
    elif ed == "vim":
        to_mid = act["goto"][:-1] + [S("i")]
        to_end = act["end"][:-1] + [S("o")]
        replace = [S(":%s/svc\\[100/unit[100/g", "<Enter>"), W("substitution")]
    else:
        to_mid, to_end = act["goto"][:-1], act["end"][:-1]
        replace = cmd("replace -g 'svc\\[100' 'unit[100'") + [P]
    # vim types the marker in the same insert, then leaves it.
    mark = [S(MARK, "<Escape>")] if ed == "vim" else [typ(MARK)]
    act["keys-mid"] = to_mid + slow + mark + [W(MARK), save]
    act["keys-end"] = to_end + slow + mark + [W(MARK), save]
    act["replace"] = replace + [save]
    act["open"] = [quit_]
    act["save"] = [typ(MARK), W(MARK), save]
    act["type"] = [typ(TYPED + MARK), W(MARK), save]
    act["keys"] = ([S("i")] if ed == "vim" else []) + [("slow", "k" * SLOW_KEYS)] + \
        ([S("<Escape>")] if ed == "vim" else []) + [typ(MARK), W(MARK), save]
    return act[task]


def expected(task, fx):
    if task == "save":
        return MARK.encode() + fx["data"]
    if task == "type":
        return (TYPED + MARK).encode() + fx["data"]
    if task == "keys":
        return ("k" * SLOW_KEYS + MARK).encode() + fx["data"]
    keys = ("k" * SLOW_KEYS + MARK).encode()
    if task == "keys-mid":
        return fx["data"][:fx["mid_at"]] + keys + fx["data"][fx["mid_at"]:]
    if task == "keys-end":
        return fx["data"] + keys
    if task == "replace":
        return fx["data"].replace(NEEDLE.encode(), REPLACEMENT.encode())
    return fx["data"]


def run_task(b, peers, ed, argv, task, fx, args):
    b.seq += 1
    run_dir = os.path.join(b.scratch, "run%05d-%s" % (b.seq, ed))
    home, state = os.path.join(run_dir, "home"), os.path.join(run_dir, "state")
    os.makedirs(home)
    os.makedirs(state)
    path = os.path.join(run_dir, "log.txt")
    with open(path, "wb") as f:
        f.write(fx["data"])
    timefile = os.path.join(state, "time.txt")
    inner = ["/usr/bin/time", "-f", "MAXRSS=%M EXIT=%x", "-o", timefile] + \
        [x.replace("{file}", "log.txt") for x in argv]
    command = "exec " + " ".join(shlex.quote(x) for x in
                                 [sys.executable, peers.SELF, "--relay", state, "--settle-ms", "30", "--"] + inner)
    pane = b.tmux.new_window(run_dir, {"HOME": home}, command)
    run = dict(run_dir=run_dir, state=state, path=path, pane=pane, timefile=timefile, prompt=None)
    paused = 0.0
    t_ready = None
    try:
        if b._wait_text(run, [fx["first"]], args.timeout) is None:
            return b._fail(run, "first line never shown")
        t_ready = time.monotonic()
        for kind, val in steps(ed, task, fx):
            if kind == "send":
                b.tmux.send(pane, val)
            elif kind == "wait":
                if b.wait_joined(run, val, args.timeout) is None:
                    return b._fail(run, "never shown: %s" % val)
            elif kind == "pause":
                time.sleep(val)
                paused += val
            elif kind == "slow":
                t0 = time.monotonic()
                for ch in val:
                    b.tmux.send(pane, [ch])
                    time.sleep(0.02)
                paused += time.monotonic() - t0
        res, err = b._finish(run, args.timeout)
        if err:
            return dict(ok=False, reason=err)
    except Exception as exc:  # noqa: BLE001
        return b._fail(run, "harness error: %s" % exc)
    with open(path, "rb") as f:
        saved = f.read()
    want = expected(task, fx)
    ok = saved in (want, want + b"\n") and res["exit_code"] == 0
    out = dict(wall_ms=(res["t_exit"] - res["t_launch"] - paused) * 1000,
               task_ms=(res["t_exit"] - t_ready - paused) * 1000,
               rss_kib=res["maxrss"], cpu_ms=peers._editor_cpu_ms(res), ok=ok)
    if not ok:
        out["reason"] = "file differs (%d bytes, want %d) or exit %s" % (len(saved), len(want), res["exit_code"])
    shutil.rmtree(run_dir, ignore_errors=True)
    return out


def cp_ms(data, runs, sync=False):
    """Median time of `cp` of the file on the same disk; with sync, the copy
    then put on the disk as the editor's save puts its file (fsync of the
    copy and of its directory)."""
    times = []
    for _ in range(runs):
        d = tempfile.mkdtemp(prefix="large-cp-")
        src = os.path.join(d, "a")
        with open(src, "wb") as f:
            f.write(data)
        os.sync()  # the source's own write-back is no part of the copy
        t0 = time.monotonic()
        subprocess.run(["cp", src, os.path.join(d, "b")], check=True)
        if sync:
            for path, flags in ((os.path.join(d, "b"), os.O_RDONLY), (d, os.O_RDONLY | os.O_DIRECTORY)):
                fd = os.open(path, flags)
                os.fsync(fd)
                os.close(fd)
        times.append((time.monotonic() - t0) * 1000)
        shutil.rmtree(d, ignore_errors=True)
    return statistics.median(times)


def main():
    global SLOW_KEYS
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--harness", default=os.path.join(here, "..", "..", "shared", "bench"))
    ap.add_argument("--wyn", default=os.path.join(here, "..", "build", "wyn"))
    ap.add_argument("--editors", default="wyn,dte,nano,vim")
    ap.add_argument("--tasks", default=",".join(TASKS))
    ap.add_argument("--size", type=int, default=100 * 1000 * 1000)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--slow-keys", type=int, default=SLOW_KEYS,
                    help="keys of the keys tasks (two counts give what one key costs)")
    ap.add_argument("--timeout", type=float, default=300)
    ap.add_argument("--json", default=None)
    ap.add_argument("--callgrind", default=None,
                    help="run the new editor under valgrind's callgrind, profiles in this folder")
    args = ap.parse_args()
    SLOW_KEYS = args.slow_keys
    if not os.path.exists(os.path.join(args.harness, "grow.py")):
        print("skip: the shared benchmark harness (peers.py, grow.py) is not in %s" % args.harness)
        return 0
    sys.path.insert(0, os.path.abspath(args.harness))
    import grow  # noqa: E402
    import peers  # noqa: E402
    args.keep, args.settle_ms = False, 30
    fx = log_file(args.size)
    print("file: %d bytes, %d lines; cp: %.1f ms, cp and fsync: %.1f ms" % (
        len(fx["data"]), fx["nlines"], cp_ms(fx["data"], 3), cp_ms(fx["data"], 3, sync=True)), flush=True)
    scratch = tempfile.mkdtemp(prefix="large-bench-")
    b = grow.GBench(args, scratch)
    results = {}
    try:
        b.tmux.start()
        for task in args.tasks.split(","):
            for rnd in range(args.runs):
                for ed in args.editors.split(","):
                    if ed == "wyn":
                        if not os.path.exists(args.wyn):
                            continue
                        argv = [os.path.abspath(args.wyn), "-o", "large-files=on", "{file}"]
                        if args.callgrind:
                            os.makedirs(args.callgrind, exist_ok=True)
                            out = os.path.join(os.path.abspath(args.callgrind), "%s-%d.callgrind" % (task, rnd + 1))
                            argv = ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out,
                                    "--log-file=" + out + ".log", "--dump-instr=no"] + argv
                    else:
                        if shutil.which(ed) is None:
                            continue
                        argv = list(peers.PROFILES[ed]["cmd"])
                    r = run_task(b, peers, ed, argv, task, fx, args)
                    if ed == "wyn" and args.callgrind and os.path.exists(out):
                        r["ir"] = grow.total_ir(out)
                    print("%-7s %-5s %d %s" % (task, ed, rnd + 1,
                          {k: (round(v, 1) if isinstance(v, float) else v) for k, v in r.items()}), flush=True)
                    results.setdefault("%s/%s" % (ed, task), []).append(r)
    finally:
        b.tmux.stop()
        shutil.rmtree(scratch, ignore_errors=True)
    for key, rs in sorted(results.items()):
        good = [r for r in rs if r.get("ok")]
        if good:
            print("%-14s wall %8.1f ms  task %8.1f ms  rss %9s KiB  cpu %8.1f ms  (%d/%d ok)" % (
                key, statistics.median(r["wall_ms"] for r in good), statistics.median(r["task_ms"] for r in good),
                "{:,}".format(int(statistics.median(r["rss_kib"] for r in good))),
                statistics.median(r["cpu_ms"] for r in good), len(good), len(rs)))
        else:
            print("%-14s FAILED: %s" % (key, rs[0].get("reason")))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
