#!/usr/bin/env python3
"""A replace-all of a common word over a 64 KB text: the editor with a plain
string and with a regular expression, beside nano and vim, in one run.

It runs through the shared harness (peers.py beside the project, as
../shared/bench; --shared points elsewhere): the same private tmux server,
pty relay, GNU time and text generator as W1-W4, on the harness's text made
64,000 bytes long (CR LF lines for the editor, LF for the peers). Each run
opens the file, replaces every "meadow" by "field" without a question, waits
for the editor's count on screen, saves and exits; the file on disk must
then be the text with every one replaced. Editors run in turn (A B C A B C
...), and the medians of --runs runs are reported:

- wyn plain:  Shift+F4 meadow, field, options N;
- wyn regex:  `-o regex=on`, Shift+F4 `\\bmeadow\\b`, field, options N;
- nano plain: Ctrl+\\ meadow, field, A (all);
- nano regex: Ctrl+\\, Alt+R (regular expressions), `\\<meadow\\>`, field, A;
- vim plain:  `:%s/\\Vmeadow/field/g` (very nomagic: the text as typed);
- vim regex:  `:%s/\\<meadow\\>/field/g`.

"replace ms" is the time from sending the key that starts the replace to
its count on the screen (polled every millisecond), "cpu ms" the editor's
user and system time over the whole run (start-up, replace, save, exit),
as peers.py computes it.

    python3 bench/replace.py --runs 7 --md /tmp/replace.md

Without the shared harness, or without tmux or GNU time, it says so and
exits with status 0; an editor that is not installed is left out with a line.
"""

import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
WORD, BY = "meadow", "field"
SIZE = 64000


def profiles(wyn):
    """name -> (argv, keys before the text to find, pattern, keys between the
    prompts, keys that start the replace, count text on screen, save and quit)."""
    wyn_replace = lambda pattern: [  # noqa: E731
        ["<S-F4>"], "Find:", pattern, "Replace with:", BY, "Options (I,N,R):", "N"]
    return {
        "wyn plain": dict(argv=[wyn, "{file}"], steps=wyn_replace(WORD), start=["<Enter>"],
                          done="replacement(s) made", save_quit=["<F2>", "<M-x>"],
                          eol="\r\n", suffix=b"\x1a"),
        "wyn regex": dict(argv=[wyn, "-o", "regex=on", "{file}"],
                          steps=wyn_replace(r"\b%s\b" % WORD), start=["<Enter>"],
                          done="replacement(s) made", save_quit=["<F2>", "<M-x>"],
                          eol="\r\n", suffix=b"\x1a"),
        "nano plain": dict(argv=["nano", "--ignorercfiles", "{file}"],
                           steps=[["<C-\\>"], "Search (to replace)", WORD, "Replace with", BY,
                                  "Replace this instance?", None],
                           start=["a"], done="Replaced", save_quit=["<C-s>", "<C-x>"], eol="\n"),
        "nano regex": dict(argv=["nano", "--ignorercfiles", "{file}"],
                           steps=[["<C-\\>", "<M-r>"], "[Regexp]", r"\<%s\>" % WORD,
                                  "Replace with", BY, "Replace this instance?", None],
                           start=["a"], done="Replaced", save_quit=["<C-s>", "<C-x>"], eol="\n"),
        "vim plain": dict(argv=["vim", "-u", "NONE", "-N", "-n", "{file}"],
                          steps=[[], None, r":%%s/\V%s/%s/g" % (WORD, BY), None, None, None, None],
                          start=["<Enter>"], done="substitutions", save_quit=[":wq", "<Enter>"],
                          eol="\n"),
        "vim regex": dict(argv=["vim", "-u", "NONE", "-N", "-n", "{file}"],
                          steps=[[], None, r":%%s/\<%s\>/%s/g" % (WORD, BY), None, None, None,
                                 None],
                          start=["<Enter>"], done="substitutions", save_quit=[":wq", "<Enter>"],
                          eol="\n"),
    }


def run_once(peers, bench, name, prof, text, first, timeout):
    """One run: (figures, None) or (None, why it failed)."""
    prof = dict(prof, prompt=None)
    run = bench._launch(name.replace(" ", "-"), prof, text)
    send = lambda keys: bench.tmux.send(run["pane"], keys)  # noqa: E731
    try:
        if bench._wait_text(run, [first], timeout) is None:
            return None, "first line never shown; screen: " + bench._abort(run)
        opening, p1, pattern, p2, by, p3, options = prof["steps"]
        send(opening)
        for prompt, answer, last in ((p1, pattern, False), (p2, by, False), (p3, options, True)):
            if answer is None and prompt is None:
                continue
            if prompt is not None and bench._wait_text(run, [prompt], timeout) is None:
                return None, "no %r; screen: %s" % (prompt, bench._abort(run))
            if answer is None:
                break
            send([answer])
            if bench._wait_text(run, [answer], timeout) is None:
                return None, "%r never shown; screen: %s" % (answer, bench._abort(run))
            if not last and p2 is not None:
                send(["<Enter>"])
        t0 = time.monotonic()
        send(prof["start"])
        t1 = bench._wait_text(run, [prof["done"]], timeout)
        if t1 is None:
            return None, "no count shown; screen: " + bench._abort(run)
        send(prof["save_quit"])
        res, err = bench._finish(run, timeout)
        if err:
            return None, err
        with open(run["path"], "rb") as f:
            saved = f.read()
    finally:
        shutil.rmtree(run["run_dir"], ignore_errors=True)
    wanted = text.replace(WORD.encode(), BY.encode())
    if saved not in (wanted, wanted + prof.get("suffix", b"")):
        return None, "the file is not the text with every %s replaced" % WORD
    if res["exit_code"] != 0:
        return None, "exit code %s" % res["exit_code"]
    return dict(replace_ms=(t1 - t0) * 1000, cpu_ms=peers._editor_cpu_ms(res),
                rss_kib=res["maxrss"], out_bytes=res["out_bytes"]), None


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--shared", default=os.path.join(ROOT, "..", "shared", "bench"),
                    help="the shared harness (peers.py)")
    ap.add_argument("--wyn", default=os.path.join(ROOT, "build", "wyn"))
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--timeout", type=float, default=60)
    ap.add_argument("--md", default=None)
    args = ap.parse_args()
    if not os.path.exists(os.path.join(args.shared, "peers.py")):
        print("skip: no shared harness at %s (give --shared)" % args.shared)
        return 0
    for tool in ("tmux", "/usr/bin/time"):
        if not shutil.which(tool):
            print("skip: needs %s" % tool)
            return 0
    sys.path.insert(0, os.path.abspath(args.shared))
    import peers  # noqa: E402

    wyn = os.path.abspath(args.wyn)
    editors = {}
    for name, prof in profiles(wyn).items():
        exe = prof["argv"][0]
        if not (os.access(exe, os.X_OK) if "/" in exe else shutil.which(exe)):
            print("skip %s: %s not found" % (name, exe), flush=True)
            continue
        editors[name] = prof
    texts = {eol: peers.big_file(eol, SIZE) for eol in ("\r\n", "\n")}
    count = texts["\n"][0].count(WORD.encode())

    scratch = tempfile.mkdtemp(prefix="replace-bench-")
    bench_args = argparse.Namespace(timeout=args.timeout, settle_ms=30, keep=False)
    bench = peers.Bench(bench_args, scratch)
    figures = {name: [] for name in editors}
    failures = {}
    try:
        bench.tmux.start()
        for rnd in range(-1, args.runs):  # one warm-up round
            for name, prof in editors.items():
                text, first, _ = texts[prof["eol"]]
                got, why = run_once(peers, bench, name, prof, text, first, args.timeout)
                tag = "warm-up" if rnd < 0 else "run %d" % (rnd + 1)
                print("%-10s %-8s %s" % (name, tag, why or
                                         "replace %.1f ms, cpu %.1f ms" % (got["replace_ms"],
                                                                         got["cpu_ms"])),
                      flush=True)
                if why:
                    failures[name] = why
                elif rnd >= 0:
                    figures[name].append(got)
    finally:
        bench.tmux.stop()
        shutil.rmtree(scratch, ignore_errors=True)

    lines = ["%d-byte text of %d lines, %d x %r replaced by %r; medians of %d runs, load %s"
             % (SIZE, texts["\n"][0].count(b"\n"), count, WORD, BY, args.runs, peers._load()),
             "",
             "| editor | search | replace ms | cpu ms (whole run) | peak RSS KiB | output bytes |",
             "|---|---|---|---|---|---|"]
    for name, runs in figures.items():
        editor, kind = name.split(" ")
        if name in failures and not runs:
            lines.append("| %s | %s | FAILED: %s | | | |" % (editor, kind, failures[name]))
            continue
        med = lambda key: statistics.median(r[key] for r in runs)  # noqa: E731
        lines.append("| %s | %s | %.1f | %.1f | %s | %s |" % (
            editor, kind, med("replace_ms"), med("cpu_ms"), int(med("rss_kib") or 0),
            int(med("out_bytes"))))
    md = "\n".join(lines) + "\n"
    print()
    print(md)
    if args.md:
        with open(args.md, "w") as f:
            f.write(md)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
