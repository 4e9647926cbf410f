#!/usr/bin/env python3
"""The peers' workloads at another terminal size, and the editor beside an
earlier build of itself.

Runs the shared benchmark harness (peers.py, or instr.py for instruction
counts under callgrind) with its tmux window of --size instead of 80 x 25,
and with --before DIR an editor profile `wyn-before` that runs DIR/build/wyn
in the same run as `wyn` (this checkout's build/wyn). Every other argument
goes to the harness as it stands:

    python3 bench/terminal.py --size 200x60 -- --workloads W3 --editors wyn,dte,nano,vim --runs 5
    python3 bench/terminal.py --tool instr --before ../old -- --editors wyn,wyn-before --runs 3

The harness is looked for in ../shared/bench beside the checkout (or
--harness DIR); without it the script says so in one line and exits 0.
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--size", default="80x25", help="the tmux window's size, COLSxROWS")
    ap.add_argument("--tool", choices=("peers", "instr"), default="peers")
    ap.add_argument("--harness", default=os.path.join(REPO, "..", "shared", "bench"),
                    help="folder of peers.py and instr.py")
    ap.add_argument("--before", default=None,
                    help="checkout of an earlier build: profile wyn-before runs DIR/build/wyn")
    ap.add_argument("rest", nargs=argparse.REMAINDER, help="-- then the harness's own arguments")
    args = ap.parse_args()
    rest = args.rest[1:] if args.rest[:1] == ["--"] else args.rest

    harness = os.path.abspath(args.harness)
    if not os.path.exists(os.path.join(harness, "peers.py")):
        print("skip: no benchmark harness in %s" % harness)
        return 0
    cols, rows = (int(v) for v in args.size.lower().split("x"))
    sys.path.insert(0, harness)
    import peers  # noqa: E402

    # The window of the harness's tmux server at the size asked for.
    plain_cli = peers.Tmux.cli

    def sized_cli(self, *a, **kw):
        a = list(a)
        if "new-session" in a:
            for flag, value in (("-x", cols), ("-y", rows)):
                if flag in a:
                    a[a.index(flag) + 1] = str(value)
        if "default-size" in a:
            a[a.index("default-size") + 1] = "%dx%d" % (cols, rows)
        return plain_cli(self, *a, **kw)

    peers.Tmux.cli = sized_cli
    if args.before:
        before = os.path.abspath(args.before)
        prof = dict(peers.PROFILES["wyn"])
        prof["cmd"] = [os.path.join(before, "build", "wyn"), "{file}"]
        prof["version"] = [os.path.join(before, "build", "wyn"), "--version"]
        prof["why"] = "the same editor, built from %s" % os.path.relpath(before)
        peers.PROFILES["wyn-before"] = prof

    if args.tool == "instr":
        import instr  # noqa: E402
        sys.argv = ["instr.py", "--wyn-dir", REPO] + rest
        return instr.main()
    # The key check wants an 80 x 25 pane; at another size it is left out.
    extra = ["--no-probe"] if (cols, rows) != (80, 25) and "--no-probe" not in rest else []
    sys.argv = ["peers.py", "--wyn-dir", REPO] + extra + rest
    return peers.main()


if __name__ == "__main__":
    sys.exit(main())
