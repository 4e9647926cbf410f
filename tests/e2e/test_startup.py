"""Starting the editor: the title message, a file's rows and the status line,
a name that does not exist yet, and the command-line options."""

import subprocess
import unittest

from tmuxharness import Editor, main, status_field
import tmuxharness

TITLE = "WynVavi Version 1.2\u03b1. Press F1 for help or Shift+F1 for setup"


class Startup(unittest.TestCase):
    def test_without_a_file_shows_the_title(self):
        with Editor() as ed:
            ed.wait_text(TITLE, row=25)
            self.assertEqual(ed.screen()[:24], [""] * 24)
            self.assertEqual(ed.cursor(), (1, 1))
            # The first key replaces the title with the status line.
            ed.press("<Right>")
            ed.wait_text("L 1", row=25)
            status = ed.row(25)
            self.assertEqual(status[0], "A")
            self.assertEqual(status_field(status, 22, 34), "")
            self.assertNotIn("*", status[:21])

    def test_a_file_is_shown_with_its_status_line(self):
        lines = ["first line of the file", "", "\tindented by a tab", "last"]
        with Editor(args=["notes.txt"], files={"notes.txt": "\r\n".join(lines) + "\r\n"}) as ed:
            # A tab byte is shown as its code page 437 glyph, like any control byte.
            ed.wait_rows(["first line of the file", "", "\u25cbindented by a tab", "last", ""])
            ed.wait_text(ed.shown_path("notes.txt"), row=25)
            status = ed.row(25)
            self.assertEqual(status[0], "A")
            self.assertEqual(status_field(status, 4, 1), "L")
            self.assertEqual(status_field(status, 6, 5), "1")
            self.assertEqual(status_field(status, 12, 1), "C")
            self.assertEqual(status_field(status, 14, 5), "1")
            self.assertEqual(status_field(status, 20, 1), "")  # not modified
            self.assertEqual(status_field(status, 22, 34), ed.shown_path("notes.txt"))
            self.assertEqual(status_field(status, 62, 3), "Ins")
            self.assertEqual(ed.cursor(), (1, 1))

    def test_a_new_name_gives_an_empty_named_window(self):
        # Opening a file that does not exist shows nothing: row 25 stays
        # blank until the first key brings the status line.
        with Editor(args=["new.txt"]) as ed:
            ed.wait_new_file(ed.shown_path("new.txt"))
            self.assertEqual(ed.screen()[:24], [""] * 24)
            self.assertEqual(status_field(ed.row(25), 20, 1), "")
            ed.type("x")
            ed.wait_text("*", row=25)
            self.assertEqual(status_field(ed.row(25), 20, 1), "*")
            self.assertEqual(status_field(ed.row(25), 22, 34), ed.shown_path("new.txt"))
            self.assertEqual(ed.screen()[:24], ["x"] + [""] * 23)

    def test_text_after_the_end_of_file_byte_is_not_loaded(self):
        with Editor(args=["z.txt"], files={"z.txt": b"kept\x1ahidden"}) as ed:
            ed.wait_text("File has an end-of-file byte inside: only partially read", row=25)
            ed.press("<Esc>")
            ed.wait_rows(["kept", ""])
            self.assertFalse(any("hidden" in r for r in ed.screen()))


class Options(unittest.TestCase):
    def run_wyn(self, *args):
        return subprocess.run([tmuxharness.WYN, *args], stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=10)

    def test_help_and_version_go_to_standard_output(self):
        for option in ("--help", "--version"):
            with self.subTest(option=option):
                r = self.run_wyn(option)
                self.assertEqual(r.returncode, 0)
                self.assertIn(b"wyn", r.stdout.lower())
                self.assertEqual(r.stderr, b"")
        self.assertIn(b"1.2", self.run_wyn("--version").stdout)

    def test_unknown_options_are_refused(self):
        for option in ("-x", "--nonsense", "-h"):
            with self.subTest(option=option):
                r = self.run_wyn(option, "file.txt")
                self.assertEqual(r.returncode, 2)
                self.assertEqual(r.stdout, b"")
                self.assertEqual(r.stderr.count(b"\n"), 1)
                self.assertIn(b"usage", r.stderr)

    def test_not_a_terminal(self):
        r = self.run_wyn("file.txt")
        self.assertEqual(r.returncode, 1)
        self.assertNotEqual(r.stderr, b"")

    def test_double_dash_ends_the_options(self):
        with Editor(args=["--", "-dash.txt"], files={"-dash.txt": "dash file"}) as ed:
            ed.wait_rows(["dash file"])
            ed.wait_text(ed.shown_path("-dash.txt"), row=25)


if __name__ == "__main__":
    main()
