"""The user's options in the real program: wyn.conf read at start-up (a bad
line named on row 25, the good ones in effect), -o on the command line and
its refusals, `wyn --options`, the Alt+K pop-up writing wyn.conf, and a copy
reaching tmux's clipboard through OSC 52."""

import os
import re
import shutil
import stat
import subprocess
import tempfile
import unittest

from tmuxharness import Editor, main
import tmuxharness

CONF = ".home/.config/wyn/wyn.conf"


def run(args, home):
    return subprocess.run([tmuxharness.WYN, *args], stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=10,
                          env={"HOME": home, "PATH": os.environ.get("PATH", "")})


class StartUp(unittest.TestCase):
    def test_a_bad_line_is_named_and_the_good_ones_count(self):
        files = {"f.txt": b"text\r\n", CONF: b"# mine\nkeys = common\nkeyz = 1\n"}
        with Editor(args=["f.txt"], files=files) as ed:
            ed.wait_text("wyn.conf line 3: unknown option 'keyz'", row=25)
            # keys = common counts: Ctrl+S saves, Ctrl+Q leaves.
            ed.press("x<C-s>")
            ed.wait_file("f.txt", b"xtext\r\n\x1a")
            ed.press("<C-q>")
            self.assertEqual(ed.exit_status(), 0)

    def test_a_file_others_may_write_is_passed_over(self):
        home = tempfile.mkdtemp(prefix="wyn-home-")
        self.addCleanup(shutil.rmtree, home)
        os.makedirs(os.path.join(home, ".config", "wyn"))
        conf = os.path.join(home, ".config", "wyn", "wyn.conf")
        with open(conf, "wb") as f:
            f.write(b"keys = common\n")
        os.chmod(conf, 0o602)
        r = run(["--options"], home)
        self.assertEqual(r.returncode, 0)
        self.assertIn(b"keys          = dos       # default\n", r.stdout)
        self.assertIn(b"wyn.conf ignored: not the user's own file", r.stderr)


class CommandLine(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="wyn-home-")
        self.addCleanup(shutil.rmtree, self.home)
        os.makedirs(os.path.join(self.home, ".config", "wyn"))
        with open(os.path.join(self.home, ".config", "wyn", "wyn.conf"), "wb") as f:
            f.write(b"profile = linux\n# a comment\nclipboard = off\n")

    def test_options_lists_every_value_and_where_it_came_from(self):
        r = run(["-o", "keys=dos", "-o", "tab-width=4", "--options"], self.home)
        self.assertEqual(r.returncode, 0)
        self.assertEqual(r.stderr, b"")
        self.assertEqual(r.stdout.decode().splitlines(), [
            "profile       = linux     # wyn.conf line 1",
            "keys          = dos       # command line",
            "clipboard     = off       # wyn.conf line 3",
            "new-files     = linux     # profile linux",
            "eof-byte      = as-read   # profile linux",
            "final-newline = keep      # profile linux",
            "screen        = terminal  # default",
            "line-numbers  = off       # default",
            "hints         = off       # default",
            "tabs          = auto      # default",
            "tab-width     = 4         # command line",
            "large-files   = on        # profile linux",
            "regex         = off       # default",
            "highlight-matches = on        # profile linux",
            "mouse         = off       # default",
        ])

    def test_a_bad_option_is_a_usage_error_before_the_terminal(self):
        for args, named in ((["-o", "keyz=dos", "f.txt"], b"'keyz'"),
                            (["--option", "keys=emacs"], b"'emacs' for keys"),
                            (["-o"], b"-o needs NAME=VALUE"),
                            (["-o", "tab-width=17"], b"'17' for tab-width (a number 0 to 16)")):
            with self.subTest(args=args):
                r = run(args, self.home)
                self.assertEqual(r.returncode, 2)
                self.assertEqual(r.stdout, b"", "nothing was sent to the terminal")
                self.assertIn(named, r.stderr)
                self.assertIn(b"usage", r.stderr)


def wait_option_row(ed, name, value):
    """Until the pop-up shows the row of option `name` with `value` (the
    columns are as wide as the longest name and value of the table)."""
    row = re.compile(r"║  %s +%s +║" % (re.escape(name), re.escape(value)))
    ed.wait(lambda: any(row.search(r) for r in ed.screen()), "the row %s = %s" % (name, value))


class OptionsPopUp(unittest.TestCase):
    def test_alt_k_a_change_and_yes_rewrite_only_its_line(self):
        before = b"# my options\r\nkeys = dos   # for now\r\nmystery = 7\r\n"
        with Editor(args=["f.txt"], files={"f.txt": b"text\r\n", CONF: before}) as ed:
            ed.wait_text("wyn.conf line 3: unknown option 'mystery'", row=25)
            ed.press("<M-k>")
            ed.wait_text("Options")
            wait_option_row(ed, "keys", "dos")
            ed.press("<Down><Enter>")
            wait_option_row(ed, "keys", "common")
            ed.press("<Esc>")
            ed.wait_text("Save options in wyn.conf? (Y/N)", row=25)
            ed.press("y")
            ed.wait_text("Options saved in ~/.config/wyn/wyn.conf", row=25)
            self.assertEqual(ed.read(CONF),
                             b"# my options\r\nkeys = common   # for now\r\nmystery = 7\r\n")
            # In effect at once: Ctrl+Q leaves.
            ed.press("<C-q>")
            self.assertEqual(ed.exit_status(), 0)

    def test_a_new_file_and_directory_are_private(self):
        with Editor(args=["f.txt"], files={"f.txt": b"text\r\n"}) as ed:
            ed.wait_text(ed.shown_path("f.txt"), row=25)
            ed.press("<M-k><Down><Down> <Esc>")
            ed.wait_text("Save options in wyn.conf? (Y/N)", row=25)
            ed.press("y")
            ed.wait_file(CONF, b"clipboard = osc52\n")
            self.assertEqual(stat.S_IMODE(os.stat(ed.path(CONF)).st_mode), 0o600)
            self.assertEqual(stat.S_IMODE(os.stat(ed.path(".home/.config/wyn")).st_mode), 0o700)
            ed.press("<M-x>")
            self.assertEqual(ed.exit_status(), 0)


class Clipboard(unittest.TestCase):
    def test_a_copied_line_reaches_tmuxs_buffer_as_utf8(self):
        with Editor(args=["-o", "clipboard=osc52", "c.txt"],
                    files={"c.txt": "Café\nnext\n".encode()}) as ed:
            ed.set_option("set-clipboard", "on")
            ed.wait_rows(["Café", "next"])
            ed.press("<F5><Down><F7>")
            ed.wait_text("Block copied into paste buffer", row=25)
            ed.wait(lambda: ed.tmux_buffer() == "Café\n".encode(), "Café in tmux's buffer",
                    lambda: "buffer holds %r" % (ed.tmux_buffer(),))

    def test_nothing_reaches_it_with_the_clipboard_off(self):
        with Editor(args=["c.txt"], files={"c.txt": b"plain\r\n"}) as ed:
            ed.set_option("set-clipboard", "on")
            ed.wait_rows(["plain"])
            ed.press("<F5><Down><F7>")
            ed.wait_text("Block copied into paste buffer", row=25)
            # A key after the copy: its frame has gone out before the row changes.
            ed.press("<M-z>")
            ed.wait_text("WynVavi 1.2", row=25)
            self.assertIsNone(ed.tmux_buffer())


if __name__ == "__main__":
    main()
