#!/usr/bin/env python3
"""W1-W4 on a UTF-8 text, in a UTF-8 window and in a byte window.

The shared harness (peers.py, instr.py, beside the project as
../shared/bench) gives the wyn profile texts of ASCII with CR LF line ends,
which are byte windows. This runs the same four workloads through it on a
UTF-8 variant of those texts, twice with the same file bytes and the same
keys:

- "bytes": `wyn --bytes FILE`, a byte window of the UTF-8 bytes;
- "utf8":  `wyn FILE`, a UTF-8 window (CR LF lines, so status letter 8; the
  new file of W2 comes from WYN_NEWFILE=linux, LF lines).

The file's lines between its first and its last hold about one word in
eight from outside ASCII, in the code page (café, größe, ½) and beyond it
(Привет, 中文, łódź, €, —); the first and last lines, which the harness waits
for on the screen, stay ASCII. The typed text of W2 and W4 holds words with
characters of the code page, which either kind of window can take.

    python3 bench/utf8.py --mode instr --runs 1 --md /tmp/utf8.md
    python3 bench/utf8.py --mode time --runs 5

--mode instr counts instructions under callgrind, as instr.py does (the
callgrind files go to --out); --mode time measures as peers.py does.
"""

import argparse
import os
import random
import shutil
import statistics
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# Words the generated texts take in place of some of the harness's own.
CODE_PAGE_WORDS = ["caf\u00e9", "gr\u00f6\u00dfe", "na\u00efve", "se\u00f1or", "\u00bd",
                   "cr\u00e8me", "\u00fcber", "\u00c5ngstr\u00f6m"]
BEYOND_WORDS = ["\u041f\u0440\u0438\u0432\u0435\u0442", "\u4e2d\u6587", "\u0142\u00f3d\u017a",
                "5\u20ac", "\u2014", "\u201cq\u201d", "\u00a9", "\u0436\u0438\u0437\u043d\u044c"]


def utf8_lines(text, eol, words, seed):
    """text's lines with about one word in eight replaced by one of `words`,
    the first and last line left as they are."""
    rng = random.Random(seed)
    lines = text.split(eol)
    for i in range(1, len(lines) - 2):
        parts = lines[i].split(" ")
        for k in range(1, len(parts)):
            if rng.randrange(8) == 0:
                parts[k] = rng.choice(words)
        lines[i] = " ".join(parts)
    return eol.join(lines)


def typed_utf8(text, seed):
    """Typed text (lines separated by CR, the Enter key) with about one word
    in eight a word of the code page; the marker word at its end stays."""
    rng = random.Random(seed)
    out = []
    for line in text.split("\r"):
        parts = line.split(" ")
        for k in range(len(parts) - 1):
            if rng.randrange(8) == 0:
                parts[k] = rng.choice(CODE_PAGE_WORDS)
        out.append(" ".join(parts))
    return "\r".join(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--shared", default=os.path.join(ROOT, "..", "shared", "bench"),
                    help="the shared harness (peers.py, instr.py)")
    ap.add_argument("--mode", choices=["instr", "time"], default="instr")
    ap.add_argument("--runs", type=int, default=1)
    ap.add_argument("--workloads", default="W1,W2,W3,W4")
    ap.add_argument("--wyn", default=os.path.join(ROOT, "build", "wyn"))
    ap.add_argument("--peers", default="", help="peer editors run on the same UTF-8 texts")
    ap.add_argument("--out", default=None, help="callgrind files (instr mode)")
    ap.add_argument("--md", default=None)
    ap.add_argument("--timeout", type=float, default=None)
    args = ap.parse_args()
    if not os.path.exists(os.path.join(args.shared, "peers.py")):
        print("no shared harness at %s (give --shared)" % args.shared, file=sys.stderr)
        return 1
    sys.path.insert(0, os.path.abspath(args.shared))
    import peers  # noqa: E402
    import instr  # noqa: E402

    valgrind = args.mode == "instr"
    args.timeout = args.timeout or (600 if valgrind else 120)
    args.settle_ms = 400 if valgrind else 30
    args.keep = False
    wyn = os.path.abspath(args.wyn)
    out_dir = os.path.abspath(args.out or tempfile.mkdtemp(prefix="utf8-cg-"))
    os.makedirs(out_dir, exist_ok=True)

    # The texts: the harness's own, made UTF-8; the files' encoding per run.
    encoding = {"now": "utf-8"}
    original_big, original_typed = peers.big_file, peers.typed_text

    def big_file(eol, size=60000, seed=1):
        data, first, last = original_big(eol, size, seed)
        text = utf8_lines(data.decode("ascii"), eol, CODE_PAGE_WORDS + BEYOND_WORDS, seed)
        return text.encode("utf-8"), first, last

    def typed_text(keystrokes, seed, marker):
        return typed_utf8(original_typed(keystrokes, seed, marker), seed)

    def to_file_bytes(text, eol):
        return text.replace("\r", eol).encode(encoding["now"])

    peers.big_file, peers.typed_text, peers.to_file_bytes = big_file, typed_text, to_file_bytes

    base = peers.PROFILES["wyn"]
    variants = {
        "bytes": dict(base, cmd=[wyn, "--bytes", "{file}"], eol="\r\n", enc="cp437", env={}),
        "utf8": dict(base, cmd=[wyn, "{file}"], eol="\r\n", enc="utf-8",
                     env={"WYN_NEWFILE": "linux"}, save_suffix=b"\x1a"),
    }

    # The peers on the same texts, each with its own keys and LF line ends.
    for peer in [p for p in args.peers.split(",") if p]:
        prof = peers.PROFILES[peer]
        variants[peer] = dict(prof, enc="utf-8", env={})

    scratch = tempfile.mkdtemp(prefix="utf8-bench-")
    bench = peers.Bench(args, scratch)
    new_window = bench.tmux.new_window
    extra_env = {}
    bench.tmux.new_window = lambda cwd, env, command: new_window(cwd, dict(env, **extra_env),
                                                                 command)
    results = {}
    workloads = [w for w in args.workloads.split(",") if w]
    try:
        bench.tmux.start()
        for wl in workloads:
            for rnd in range(args.runs):
                for name, v in variants.items():
                    prof = dict(v)
                    # A new file of a UTF-8 window has Linux lines.
                    if wl == "W2" and name == "utf8":
                        prof["eol"] = "\n"
                    encoding["now"] = v["enc"]
                    extra_env.clear()
                    extra_env.update(v["env"])
                    argv = list(v["cmd"])
                    if shutil.which(argv[0]) is None and not os.path.exists(argv[0]):
                        continue
                    cg = os.path.join(out_dir, "%s-%s-%d.callgrind" % (name, wl, rnd + 1))
                    if valgrind:
                        argv = ["valgrind", "--tool=callgrind", "--log-file=" + cg + ".log",
                                "--callgrind-out-file=" + cg, "--dump-instr=no"] + argv
                    prof["argv"] = argv
                    r = bench.run_once(name, prof, wl)
                    if valgrind:
                        r["ir"] = instr.total_ir(cg) if os.path.exists(cg) else None
                    results.setdefault((name, wl), []).append(r)
                    print("%s %-5s run %d  %s  %s" % (
                        wl, name, rnd + 1,
                        "Ir {:,}".format(r["ir"]) if r.get("ir") else
                        "wall %.1f ms cpu %.1f ms" % (r.get("wall_ms", 0), r.get("cpu_ms") or 0),
                        "ok" if r.get("ok") else "FAILED " + r.get("reason", "")), flush=True)
    finally:
        bench.tmux.stop()
        shutil.rmtree(scratch, ignore_errors=True)

    key = "ir" if valgrind else "cpu_ms"
    head = "Ir" if valgrind else "cpu ms"

    def fmt(x):
        return "{:,}".format(int(x)) if valgrind else "%.1f" % x

    lines = ["| workload | byte window %s | UTF-8 window %s | ratio | output bytes (bytes / UTF-8) "
             "| status |" % (head, head), "|---|---:|---:|---:|---|---|"]
    for wl in workloads:
        med, outs, status = {}, {}, []
        for name in ("bytes", "utf8"):
            rs = results.get((name, wl), [])
            vals = [r[key] for r in rs if r.get("ok") and r.get(key) is not None]
            med[name] = statistics.median(vals) if vals else None
            ob = [r["out_bytes"] for r in rs if r.get("ok")]
            outs[name] = statistics.median(ob) if ob else None
            bad = [r for r in rs if not r.get("ok")]
            status.append("ok" if not bad else "%s FAILED: %s" % (name, bad[0].get("reason")))
        ratio = (med["utf8"] / med["bytes"]) if med["bytes"] and med["utf8"] else None
        lines.append("| %s | %s | %s | %s | %s / %s | %s |" % (
            wl, fmt(med["bytes"]) if med["bytes"] else "-", fmt(med["utf8"]) if med["utf8"] else "-",
            "%.2f" % ratio if ratio else "-", outs["bytes"], outs["utf8"],
            ", ".join(sorted(set(status)))))
    others = [name for name in variants if name not in ("bytes", "utf8")]
    if others:
        lines += ["", "| workload | " + " | ".join(others) + " |",
                  "|---|" + "---:|" * len(others)]
        for wl in workloads:
            cells = []
            for name in others:
                rs = [r for r in results.get((name, wl), []) if r.get("ok") and r.get(key)]
                cells.append(fmt(statistics.median(r[key] for r in rs)) if rs else "-")
            lines.append("| %s | %s |" % (wl, " | ".join(cells)))
    md = "\n".join(lines)
    print(md)
    if args.md:
        with open(args.md, "w") as f:
            f.write(md + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
