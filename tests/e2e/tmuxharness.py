"""Runs the editor in a private tmux server and watches its screen.

Every editor gets its own tmux server (a socket of its own, no user
configuration), an 80x25 detached session, a fresh temporary directory as its
current directory and a scratch HOME. Nothing waits a fixed time: every check
polls the pane until a condition holds or a bounded timeout runs out, and a
failure reports what was expected, the first row that differs and the whole
screen as it stood.

Keys are given in the key notation the unit tests use (`press`), text as
typed with `type`:
printable characters stand for themselves ("<" is <lt>), other keys are named
in angle brackets, as in "ab<Enter><S-F4><M-r><C-Left><PgDn><Esc>". A
non-ASCII character is typed as that character, as in the unit tests, and so
is <U+0301> (a character that shows nothing alone, named by its number).
A mouse key, <Press-3-5> (column 3, row 5), <Drag-..>, <Release-..>,
<WheelUp-..> and <WheelDown-..>, is sent as the terminal's report of it.

Each tmux server's socket lives in a temporary directory of its own, removed
with the server when the editor is closed. The temporary directories are made
where TMPDIR says; nothing of them outlives the test.

A test script is run as `python3 test_x.py --wyn PATH`; call `main()` at its end.
"""

import argparse
import contextlib
import fcntl
import itertools
import os
import re
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

WYN = None  # path of the editor binary, set by main()
TIMEOUT = 30.0  # seconds any single wait may take (a passing wait returns at once)
POLL = 0.02  # seconds between two looks at the pane
# WYN_E2E_WATCH=N: print how to attach to each editor's session, give N seconds
# to do so before the first key, and pause a little after each input sent.
WATCH = float(os.environ.get("WYN_E2E_WATCH", "0") or 0)
WATCH_STEP = 0.3  # seconds after each input while watching

EXIT_MARKER = "[editor exit "  # printed by the pane's shell after the editor
NAME_FIELD = 34  # columns of the status line's file name, from column 22

_counter = itertools.count(1)

# The names of the key notation and the tmux keys they send.
_NAMED = {"Enter": "Enter", "C-Enter": "C-Enter", "Esc": "Escape", "BS": "BSpace",
          "C-BS": "C-BSpace", "M-BS": "M-BSpace", "Tab": "Tab", "S-Tab": "BTab", "Space": "Space", "Home": "Home",
          "End": "End", "Up": "Up", "Down": "Down", "Left": "Left", "Right": "Right",
          "PgUp": "PPage", "PgDn": "NPage", "Ins": "IC", "Del": "DC", "C-Left": "C-Left",
          "C-Right": "C-Right", "C-Home": "C-Home", "C-End": "C-End", "C-PgUp": "C-PPage",
          "C-PgDn": "C-NPage",
          # The selecting Shift keys: tmux sends them in xterm's modifier forms
          # (S-Left is CSI 1;2D, C-S-Home CSI 1;6H).
          "S-Up": "S-Up", "S-Down": "S-Down", "S-Left": "S-Left", "S-Right": "S-Right",
          "S-Home": "S-Home", "S-End": "S-End", "S-PgUp": "S-PPage", "S-PgDn": "S-NPage",
          "S-C-Left": "C-S-Left", "S-C-Right": "C-S-Right", "S-C-Home": "C-S-Home",
          "S-C-End": "C-S-End", "S-C-PgUp": "C-S-PPage", "S-C-PgDn": "C-S-NPage"}


def _tmux_key(name):
    """The tmux key for a name of the notation (without its angle brackets)."""
    if name in _NAMED:
        return _NAMED[name]
    if re.fullmatch(r"(?:[SCM]-)?F(?:[1-9]|10)", name) or re.fullmatch(r"M-[a-z0-9=-]", name):
        return name
    if re.fullmatch(r"C-[a-zA-Z@\[\\\]^_]", name):
        return "C-" + name[2].lower()
    raise ValueError("no key <%s> in the notation" % name)


def mouse_report(name):
    """The bytes a terminal sends for a mouse key of the notation
    ("Press-3-5": the left button pressed in column 3 of row 5), in xterm's
    SGR form."""
    event, column, row = name.split("-")
    button, final = {"Press": (0, "M"), "Drag": (32, "M"), "Release": (0, "m"),
                     "WheelUp": (64, "M"), "WheelDown": (65, "M")}[event]
    return ("\x1b[<%d;%s;%s%s" % (button, column, row, final)).encode()


def parse_keys(notation):
    """The notation as a list of ("text", literal), ("key", tmux key name)
    and ("bytes", what a terminal sends: the mouse keys) items."""
    items = []
    i = 0
    while i < len(notation):
        if notation[i] != "<":
            j = notation.find("<", i)
            j = len(notation) if j < 0 else j
            items.append(("text", notation[i:j]))
            i = j
            continue
        close = notation.find(">", i + 2)
        if close < 0:
            raise ValueError("unclosed '<' in %r" % notation)
        name = notation[i + 1:close]
        if name == "lt":
            items.append(("text", "<"))
        elif re.fullmatch(r"U\+[0-9A-F]{1,6}", name):
            items.append(("text", chr(int(name[2:], 16))))
        elif re.fullmatch(r"(Press|Drag|Release|WheelUp|WheelDown)-[0-9]+-[0-9]+", name):
            items.append(("bytes", mouse_report(name)))
        else:
            items.append(("key", _tmux_key(name)))
        i = close + 1
    return items


class Editor:
    """One editor in its own tmux server."""

    def __init__(self, args=(), files=None, env=None, width=80, height=25, wdir=None):
        if WYN is None:
            raise RuntimeError("tmuxharness.main() sets the editor path")
        self.dir = wdir or tempfile.mkdtemp(prefix="wyn-")
        self.home = os.path.join(self.dir, ".home")
        os.makedirs(self.home, exist_ok=True)
        for name, data in (files or {}).items():
            self.write(name, data)
        # The server's socket in a directory of its own: removed by close().
        self.socket_dir = tempfile.mkdtemp(prefix="wyn-tmux-%d-%d-" % (os.getpid(), next(_counter)))
        self.socket = os.path.join(self.socket_dir, "socket")
        variables = {"HOME": self.home, "LC_ALL": "C.UTF-8"}
        variables.update(env or {})
        # A shell stays between tmux and the editor: tmux may drop what a pane
        # writes just before its process ends, and the credit line is exactly
        # that. So the shell prints a marker with the status and waits for one
        # line; once the marker is on the screen everything before it is too.
        # The shell then ends with the editor's status (128 + n for signal n).
        # The marker starts with CR LF: an editor that was killed leaves the
        # terminal raw, where a lone LF keeps the column and a marker far right
        # would wrap.
        command = "env %s %s %s; s=$?; printf '\\r\\n%s%%d]\\r\\n' $s; read -r _; exit $s" % (
            " ".join("%s=%s" % (k, shlex.quote(v)) for k, v in variables.items()),
            shlex.quote(os.path.abspath(WYN)),
            " ".join(shlex.quote(a) for a in args),
            EXIT_MARKER,
        )
        # The pane must outlive the editor so that its exit status and last
        # output can be read: remain-on-exit is set before the session starts.
        self.shell_pid = None
        try:
            self._tmux("start-server", ";", "set-option", "-g", "remain-on-exit", "on", ";",
                       "set-option", "-g", "exit-empty", "off", ";",
                       "new-session", "-d", "-s", "ed", "-x", str(width), "-y", str(height),
                       "-c", self.dir, command)
            self.shell_pid = int(self.display("#{pane_pid}"))
        except BaseException:
            self.close()
            raise
        if WATCH:
            print("\nwatch with: tmux -S %s attach -r -t ed" % self.socket, file=sys.stderr,
                  flush=True)
            time.sleep(WATCH)
        self._pid = None
        self.final_screen = None  # the rows when the editor ended, set by exit_status()

    @property
    def pid(self):
        """The editor's process: the child of the pane's shell."""
        if self._pid is None:
            def find():
                children = [p for p, parent in _parents().items() if parent == self.shell_pid]
                if children:
                    self._pid = children[0]
                return bool(children)
            self.wait(find, "the editor's process")
        return self._pid

    # ------------------------------------------------------------ tmux itself

    def _tmux(self, *args, check=True):
        result = subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null", *args],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                errors="replace", timeout=TIMEOUT)
        if check and result.returncode != 0:
            raise AssertionError("tmux %s failed: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    def display(self, fmt):
        return self._tmux("display-message", "-p", "-t", "ed", fmt).rstrip("\n")

    def shutdown(self):
        """Ends the tmux server and removes its socket; the directory stays.
        The pane's processes get the hang-up; they are waited for, so that an
        editor's emergency save is on the disk (and nothing writes into the
        directory any more) when this returns."""
        pane = [self.shell_pid] + _descendants(self.shell_pid) if self.shell_pid else []
        self._tmux("kill-server", check=False)
        deadline = time.monotonic() + TIMEOUT
        while any(_process_state(p) not in ("Z", None) for p in pane):
            if time.monotonic() > deadline:
                raise AssertionError("the pane's processes %r outlived their tmux server" % pane)
            time.sleep(POLL)
        shutil.rmtree(self.socket_dir, ignore_errors=True)

    def close(self):
        self.shutdown()
        shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    # ------------------------------------------------------------ input

    def _sent(self):
        if WATCH:
            time.sleep(WATCH_STEP)

    def type(self, text):
        """Literal text, as typed."""
        self._tmux("send-keys", "-t", "ed", "-l", text)
        self._sent()

    def press(self, notation):
        """Keys in the key notation ("b.txt<Enter>", "<S-F4>ab<Esc>"), sent in
        order by one tmux command."""
        args = []
        for kind, value in parse_keys(notation):
            if args:
                args.append(";")
            if kind == "bytes":
                args += ["send-keys", "-t", "ed", "-H"] + ["%02x" % b for b in value]
                continue
            args += ["send-keys", "-t", "ed"] + (["-l", "--", value] if kind == "text" else [value])
        if args:
            self._tmux(*args)
            self._sent()

    def replace(self, find, with_, options="", offered="", offered_with=""):
        """Shift+F4 with its three prompts answered: each prompt is waited for
        (showing the `offered` texts), the answer typed and seen, then Enter."""
        self.press("<S-F4>")
        for prompt, shown, answer in (("Find:", offered, find),
                                      ("Replace with:", offered_with, with_),
                                      ("Options (I,N,R):", "", options)):
            self.wait_rows([prompt + (" " + shown if shown else "")], first=25)
            if answer:
                self.type(answer)
                self.wait_rows([prompt + " " + (answer.upper() if prompt.startswith("Options")
                                                else answer)], first=25)
            self.press("<Enter>")

    def raw(self, data):
        """Bytes sent to the editor as a terminal would send them (tmux reads
        them as its own input first), e.g. b"\\x1b[1;2D" for Shift+Left."""
        self._tmux("send-keys", "-t", "ed", "-H", *("%02x" % b for b in data))
        self._sent()

    def set_option(self, name, value):
        """A tmux server option, e.g. set_option("set-clipboard", "on")."""
        self._tmux("set-option", "-g", name, value)

    def tmux_buffer(self):
        """tmux's newest paste buffer as bytes; None when it has none."""
        result = subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null", "show-buffer"],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=TIMEOUT)
        return result.stdout if result.returncode == 0 else None

    def resize(self, width, height):
        self._tmux("resize-window", "-t", "ed", "-x", str(width), "-y", str(height))

    def signal(self, sig):
        os.kill(self.pid, sig)

    # ------------------------------------------------------------ output

    def screen(self):
        """The pane's rows, trailing blanks removed."""
        text = self._tmux("capture-pane", "-p", "-t", "ed")
        rows = text.split("\n")
        if rows and rows[-1] == "":
            rows.pop()
        return [r.rstrip() for r in rows]

    def colors(self, r):
        """Row r, 1-based, as one (character, foreground, background) a cell,
        the colours as tmux reports them (SGR numbers: 30-37 and 90-97, 40-47
        and 100-107, or "5;N" / "2;R;G;B" for the extended forms; None for
        the default). tmux writes a colour where it changes, also from one
        row to the next, so the rows above are read too."""
        text = self._tmux("capture-pane", "-p", "-e", "-t", "ed")
        rows, fg, bg, i = [[]], None, None, 0
        while i < len(text) and len(rows) <= r:
            m = re.match(r"\x1b\[([0-9;]*)m", text[i:])
            if not m:
                if text[i] == "\n":
                    rows.append([])
                else:
                    rows[-1].append((text[i], fg, bg))
                i += 1
                continue
            i += m.end()
            params = [p for p in m.group(1).split(";")] if m.group(1) else ["0"]
            k = 0
            while k < len(params):
                n = int(params[k] or "0")
                if n in (38, 48) and k + 1 < len(params):
                    take = 3 if params[k + 1] == "5" else 5
                    value = ";".join(params[k + 1:k + take])
                    fg, bg = (value, bg) if n == 38 else (fg, value)
                    k += take
                    continue
                if n == 0:
                    fg = bg = None
                elif 30 <= n <= 37 or 90 <= n <= 97:
                    fg = n
                elif 40 <= n <= 47 or 100 <= n <= 107:
                    bg = n
                elif n == 39:
                    fg = None
                elif n == 49:
                    bg = None
                k += 1
        return rows[r - 1] if 0 < r <= len(rows) else []

    def row(self, r):
        """Row r, 1-based."""
        rows = self.screen()
        return rows[r - 1] if 0 < r <= len(rows) else ""

    def cursor(self):
        """The pane's cursor as (column, row), 1-based."""
        x, y = self.display("#{cursor_x},#{cursor_y}").split(",")
        return int(x) + 1, int(y) + 1

    def title(self):
        return self.display("#{pane_title}")

    def dead(self):
        return self.display("#{pane_dead}") == "1"

    def ended(self):
        return any(EXIT_MARKER in r for r in self.screen())

    def exit_status(self):
        """Waits until the editor has ended; returns its exit status. All the
        editor's output is on the screen afterwards."""
        self.wait(self.ended, "the editor to end")
        # What the editor left on the screen; a dead pane's rows are not kept
        # reliably, so they are taken now.
        self.final_screen = self.screen()
        marker = next(r for r in self.final_screen if EXIT_MARKER in r)
        shown = int(marker[marker.index(EXIT_MARKER) + len(EXIT_MARKER):].rstrip("]"))
        # The shell's read is answered with Enter until the pane ends (a key
        # that arrives while the terminal is still being handed back can be lost).
        # tmux can be late to reap the pane's shell; once the shell has ended
        # on its own, the status it printed is the answer.
        def gone():
            if self.dead() and self.display("#{pane_dead_status}") != "":
                return True
            if _process_state(self.shell_pid) in ("Z", None):
                return True
            self._tmux("send-keys", "-t", "ed", "Enter", check=False)
            return False
        self.wait(gone, "the pane to end")
        if self.dead() and self.display("#{pane_dead_status}") != "":
            status = int(self.display("#{pane_dead_status}"))
            if status != shown:
                raise AssertionError("pane status %d, editor status %d" % (status, shown))
        return shown

    # ------------------------------------------------------------ files

    def path(self, name):
        return os.path.join(self.dir, name)

    def shown_path(self, name):
        """What the status line's name field shows of the file `name` here:
        its path, cut at the field's end (the temporary directory may be deep)."""
        return self.path(name)[:NAME_FIELD]

    def write(self, name, data):
        path = self.path(name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode("latin-1"))
        return path

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    # ------------------------------------------------------------ waiting

    def numbered_screen(self):
        """The screen with row numbers, for failure messages."""
        return "\n".join("%2d|%s" % (i + 1, r) for i, r in enumerate(self.screen()))

    def fail(self, what, detail=""):
        message = "timed out after %.0f s waiting for %s" % (TIMEOUT, what)
        if detail:
            message += "\n" + detail
        raise AssertionError(message + "\nscreen now:\n" + self.numbered_screen())

    def wait(self, condition, what, detail=None):
        deadline = time.monotonic() + TIMEOUT
        while True:
            if condition():
                return
            if time.monotonic() > deadline:
                self.fail(what, detail() if detail else "")
            time.sleep(POLL)

    def wait_text(self, text, row=None):
        """Until text appears on the screen (in row `row` when given)."""
        def holds():
            rows = self.screen()
            if row is None:
                return any(text in r for r in rows)
            return row <= len(rows) and text in rows[row - 1]
        self.wait(holds, repr(text) + ("" if row is None else " in row %d" % row))

    def wait_new_file(self, name, shown=None):
        """For an editor started on a file that does not exist yet: until the
        status line names `name` (or `shown(row 25)` holds). Such a file opens
        without a word, so once the editor has taken the terminal row 25 is
        blank, and it stays blank until the first key. Home, which moves
        nothing at the start of an empty text, is then pressed now and then
        until the status line comes: keys that arrive before the editor reads
        the keyboard are dropped by its start-up."""
        if shown is None:
            shown = lambda row: name in row
        self.wait(lambda: self.display("#{alternate_on}") == "1", "the editor to take the terminal")
        if self.row(25) != "":
            raise AssertionError("row 25 should be blank before the first key\nscreen now:\n"
                                 + self.numbered_screen())
        last = [0.0]

        def holds():
            if shown(self.row(25)):
                return True
            if time.monotonic() - last[0] > 0.25:
                self.press("<Home>")
                last[0] = time.monotonic()
            return False
        self.wait(holds, repr(name) + " in the status line")

    def wait_gone(self, text):
        self.wait(lambda: all(text not in r for r in self.screen()), repr(text) + " to go away")

    def wait_rows(self, expected, first=1):
        """Until rows first, first+1, ... equal `expected` (trailing blanks ignored)."""
        expected = [e.rstrip() for e in expected]

        def holds():
            rows = self.screen()
            got = rows[first - 1:first - 1 + len(expected)]
            return got == expected

        def first_wrong():
            rows = self.screen()
            for i, want in enumerate(expected):
                have = rows[first - 1 + i] if first - 1 + i < len(rows) else "<no row>"
                if have != want:
                    return "row %d differs:\n  expected %r\n  got      %r" % (first + i, want, have)
            return ""
        self.wait(holds, "rows %d..%d to match" % (first, first + len(expected) - 1), first_wrong)

    def wait_cursor(self, col, row):
        self.wait(lambda: self.cursor() == (col, row), "cursor at column %d row %d" % (col, row),
                  lambda: "cursor is at %r" % (self.cursor(),))

    def wait_file(self, name, content=None):
        """Until the file exists (and holds exactly `content` when given)."""
        def holds():
            if not os.path.exists(self.path(name)):
                return False
            return content is None or self.read(name) == content

        def state():
            if not os.path.exists(self.path(name)):
                return "no such file"
            return "file holds %r" % self.read(name)[:200]
        self.wait(holds, "file " + name, state)


def _parents():
    """Every process's parent, as {pid: parent pid}."""
    parents = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        # The fields after the command name, which is in parentheses.
        parents[int(entry)] = int(stat[stat.rindex(")") + 2:].split()[1])
    return parents


def _descendants(pid):
    """The processes below pid: its children, theirs, and so on."""
    parents = _parents()
    found, todo = [], [pid]
    while todo:
        above = todo.pop()
        children = [p for p, parent in parents.items() if parent == above]
        found += children
        todo += children
    return found


def _process_state(pid):
    """The state letter of a process (R, S, Z, ...), None when there is none."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            stat = f.read()
    except OSError:
        return None
    return stat[stat.rindex(")") + 2:].split()[0]


# ------------------------------------------------------------ helpers the scripts share

PRESS = " (Press any key)"  # ends every error message that waits for a key

# Code page 437 glyphs of the control bytes 0..31.
CONTROL_GLYPHS = " \u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c" \
                 "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc"


def status_field(row, col, width):
    """The text of a status-line field at 1-based column col."""
    return row[col - 1:col - 1 + width].strip()


def modified_mark(ed):
    """The status line's star: "*" while the text differs from its file."""
    return status_field(ed.row(25), 20, 1)


def format_letter(ed):
    """The status line's format letter in column 56: blank for the editor's own
    format, "U" or "8" for a UTF-8 window with LF or CR LF lines, "L" for a
    byte window with LF lines."""
    return ed.row(25)[55:56]


def is_status(row, name=None):
    """Row 25 is the status line (naming `name`, as far as the field holds,
    when given), not a prompt or a message that happens to hold the same text."""
    return row.startswith("A  L ") and (name is None or
                                        status_field(row, 22, NAME_FIELD) ==
                                        name[:NAME_FIELD].strip())


def wait_status(ed, name=None):
    """Until row 25 is the status line again (naming `name` when given)."""
    ed.wait(lambda: is_status(ed.row(25), name),
            "the status line" + ("" if name is None else " naming " + name))


def glyphs(data):
    """How the editor shows bytes: their code page 437 glyphs."""
    out = []
    for b in data:
        if b < 32:
            out.append(CONTROL_GLYPHS[b])
        elif b == 127:
            out.append("\u2302")
        elif b < 127:
            out.append(chr(b))
        else:
            out.append(bytes([b]).decode("cp437"))
    return "".join(out)


def wyn_dat(**fields):
    """A 2,042-byte WYN.DAT: the built-in settings with the given fields
    (named as the setup record names them) changed, no macros."""
    setup = bytearray([1, 0, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0])
    bytes_at = {"bell": (3, 1), "pageLength": (4, 2), "leftMargin": (6, 2), "topMargin": (8, 2),
                "pageNumbers": (10, 1), "wrapLength": (11, 2), "tabSpacing": (13, 2),
                "autoIndent": (15, 1), "insertMode": (17, 1), "exitAutoSave": (18, 1),
                "autoSaveInterval": (19, 2), "backupFile": (21, 1)}
    for name, value in fields.items():
        offset, width = bytes_at[name]
        setup[offset:offset + width] = value.to_bytes(width, "little")
    return bytes(setup) + bytes(2000) + bytes(20)


@contextlib.contextmanager
def wrapped(prefix="", runner=""):
    """Starts the editors made inside the block through a small script that
    runs `prefix` and then execs `runner wyn args`."""
    global WYN
    scratch = tempfile.mkdtemp(prefix="wyn-wrap-")
    os.chmod(scratch, 0o755)
    script = os.path.join(scratch, "wyn")
    with open(script, "w") as f:
        f.write("#!/bin/sh\n%s\nexec %s %s \"$@\"\n" % (prefix, runner, WYN))
    os.chmod(script, 0o755)
    real = WYN
    WYN = script
    try:
        yield
    finally:
        WYN = real
        shutil.rmtree(scratch, ignore_errors=True)


def paste(ed, data, raw_lf=True):
    """Sends `data` (text) as one bracketed paste. With raw_lf the line feeds
    arrive as they are; otherwise tmux turns each into a carriage return, as
    a terminal pasting typed lines does."""
    fd, path = tempfile.mkstemp(prefix="wyn-paste-")
    with os.fdopen(fd, "wb") as f:
        f.write(data.encode("utf-8"))
    try:
        ed._tmux("load-buffer", "-b", "p", path)
        ed._tmux("paste-buffer", "-p", "-d", "-b", "p", "-t", "ed", *(["-r"] if raw_lf else []))
    finally:
        os.unlink(path)


def printer_pipe_full(pid):
    """The pipe into the printer command of the editor `pid` holds more than
    it can take of another chunk: the job waits for the command."""
    for child in [p for p, parent in _parents().items() if parent == pid]:
        try:
            fd = os.open("/proc/%d/fd/0" % child, os.O_RDONLY | os.O_NONBLOCK)
        except OSError:
            continue
        try:
            capacity = fcntl.fcntl(fd, 1032)  # F_GETPIPE_SZ
            queued = struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]
            if capacity - queued < 4096:
                return True
        except OSError:
            pass
        finally:
            os.close(fd)
    return False


def main():
    global WYN
    parser = argparse.ArgumentParser()
    parser.add_argument("--wyn", required=True)
    args, rest = parser.parse_known_args()
    WYN = os.path.abspath(args.wyn)
    if shutil.which("tmux") is None:
        print("tmux is needed for the end-to-end tests", file=sys.stderr)
        sys.exit(1)
    if not os.access(WYN, os.X_OK):
        print("no editor at " + WYN, file=sys.stderr)
        sys.exit(1)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


__all__ = ["Editor", "main", "TIMEOUT", "PRESS", "status_field", "modified_mark", "is_status",
           "wait_status", "glyphs", "wyn_dat", "wrapped", "paste", "printer_pipe_full"]
