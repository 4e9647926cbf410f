#!/usr/bin/env python3
"""Time from start to the first frame, on a pseudo-terminal of 80 x 25.

Runs the editor on a generated 60,000-byte file (lines of 40-72 characters,
CR LF ends) and measures, on CLOCK_MONOTONIC:
  - first output: launch until the first byte reaches the terminal;
  - first frame: launch until the file's first line has been written;
  - the whole session: after the frame, Alt+X is sent; launch until exit.
The terminal's answer to the device-attributes query is given at once, as a
terminal would, so the start-up does not wait out its query timeout.

    python3 bench/startup.py [--runs N] [--program build/wyn] [--dump FILE]

--dump writes the bytes of the last run (start-up, frame and exit screen).
"""
import argparse
import fcntl
import os
import pty
import random
import select
import statistics
import struct
import sys
import tempfile
import termios
import time


def make_text(size, seed=60000):
    rnd = random.Random(seed)
    words = ["alpha", "bravo", "delta", "echo", "golf", "hotel", "india", "kilo",
             "lima", "mike", "oscar", "papa", "romeo", "sierra", "tango", "victor"]
    out, n = [], 0
    line = 1
    while n < size:
        width = rnd.randint(40, 72)
        text = "L%04d" % line
        while len(text) < width:
            text += " " + rnd.choice(words)
        text = text[:width].rstrip() + "\r\n"
        out.append(text)
        n += len(text)
        line += 1
    return "".join(out)[:size].encode("ascii")


def run_once(program, path, first_line):
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm-256color",
           "LANG": "C.UTF-8", "HOME": os.path.dirname(path)}
    start = time.monotonic()
    pid = os.fork()
    if pid == 0:
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        for fd in (0, 1, 2):
            os.dup2(slave, fd)
        os.close(master)
        os.close(slave)
        os.chdir(os.path.dirname(path))
        os.execve(program, [program, path], env)
    os.close(slave)
    data = bytearray()
    first_output = first_frame = None
    answered = quit_sent = False
    marker = first_line.encode("ascii")
    status = None
    while True:
        ready, _, _ = select.select([master], [], [], 5.0)
        if not ready:
            break
        try:
            chunk = os.read(master, 65536)
        except OSError:
            break
        if not chunk:
            break
        now = time.monotonic()
        if first_output is None:
            first_output = now
        data += chunk
        if not answered and b"\x1b[c" in data:
            os.write(master, b"\x1b[?62;22c")
            answered = True
        if first_frame is None and marker in data:
            first_frame = now
        if first_frame is not None and not quit_sent:
            os.write(master, b"\x1bx")
            quit_sent = True
    _, status = os.waitpid(pid, 0)
    end = time.monotonic()
    os.close(master)
    if first_frame is None:
        raise SystemExit("the first line never appeared; exit status %r" % status)
    return ((first_output - start) * 1000, (first_frame - start) * 1000, (end - start) * 1000,
            len(data), bytes(data))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--program", default="build/wyn")
    ap.add_argument("--runs", type=int, default=21)
    ap.add_argument("--dump")
    args = ap.parse_args()
    program = os.path.abspath(args.program)
    if not os.path.exists(program):
        raise SystemExit("%s not found (build the editor first)" % program)
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "test.txt")
        text = make_text(60000)
        with open(path, "wb") as f:
            f.write(text)
        first_line = text.split(b"\r\n")[0].decode("ascii")
        results = [run_once(program, path, first_line) for _ in range(args.runs + 1)][1:]
    if args.dump:
        with open(args.dump, "wb") as f:
            f.write(results[-1][4])
    med = lambda k: statistics.median(r[k] for r in results)
    print("runs: %d (after one warm-up)" % len(results))
    print("first output ms: median %.2f, min %.2f" % (med(0), min(r[0] for r in results)))
    print("first frame ms:  median %.2f, min %.2f" % (med(1), min(r[1] for r in results)))
    print("start to exit ms: median %.2f" % med(2))
    print("bytes written: %d" % results[-1][3])


if __name__ == "__main__":
    main()
