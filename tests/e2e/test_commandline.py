"""Several names on the command line: windows A, B and C in order, A current;
more than three are refused before the terminal is touched, and a name too
long is refused in the editor. And a typed character that has no byte in the
code page is refused with a message."""

import os
import subprocess
import unittest

from tmuxharness import PRESS, Editor, main, status_field, wait_status
import tmuxharness


class CommandLine(unittest.TestCase):
    def test_three_names_open_in_windows_a_b_c(self):
        files = {"one.txt": "first\r\n", "two.txt": "second\r\n", "three.txt": "third\r\n"}
        with Editor(args=["one.txt", "two.txt", "three.txt"], files=files) as ed:
            ed.wait_rows(["first", ""])
            ed.press("<Home>")
            ed.wait_text(ed.shown_path("one.txt"), row=25)
            self.assertEqual(ed.row(25)[0], "A")
            for letter, name, text in (("B", "two.txt", "second"), ("C", "three.txt", "third"),
                                       ("A", "one.txt", "first")):
                ed.press("<F9>")
                ed.wait_rows([text, ""])
                ed.wait_text(ed.shown_path(name), row=25)
                self.assertEqual(ed.row(25)[0], letter)
                self.assertEqual(status_field(ed.row(25), 22, 34), ed.shown_path(name))

    def test_two_names_leave_window_c_empty(self):
        files = {"a.txt": "alpha\r\n", "b.txt": "beta\r\n"}
        with Editor(args=["a.txt", "b.txt"], files=files) as ed:
            ed.wait_rows(["alpha", ""])
            ed.press("<S-F9>")
            ed.wait_rows([""])
            ed.wait_text("C", row=25)
            self.assertEqual(status_field(ed.row(25), 22, 34), "")
            ed.press("<S-F9>")
            ed.wait_rows(["beta", ""])

    def test_more_than_three_names_are_refused(self):
        for args in (["a", "b", "c", "d"], ["--", "a", "b", "c", "d"], ["a", "b", "c", "d", "e"]):
            with self.subTest(args=args):
                r = subprocess.run([tmuxharness.WYN, *args], stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=10)
                self.assertEqual(r.returncode, 2)
                self.assertEqual(r.stdout, b"", "nothing was sent to the terminal")
                self.assertEqual(r.stderr.count(b"\n"), 1)
                self.assertIn(b"usage", r.stderr)

    def test_three_names_after_the_double_dash(self):
        with Editor(args=["--", "-x", "y", "z"], files={"-x": "dash\r\n"}) as ed:
            ed.wait_rows(["dash", ""])

    def test_help_says_three(self):
        r = subprocess.run([tmuxharness.WYN, "--help"], stdout=subprocess.PIPE, timeout=10)
        self.assertIn(b"up to three", r.stdout)

    def test_a_300_character_name_is_refused(self):
        with Editor(args=["n" * 300]) as ed:
            ed.wait_text("File name too long" + PRESS, row=25)
            ed.press("<Space>")
            wait_status(ed, "")
            ed.type("still here")
            ed.wait_rows(["still here"])
            self.assertFalse(ed.ended())
            self.assertEqual(sorted(os.listdir(ed.dir)), [".home"])


class CharacterSet(unittest.TestCase):
    def test_a_character_without_a_byte_is_refused_until_the_next_key(self):
        with Editor(args=["t.txt"], files={"t.txt": "ab\r\n"}) as ed:
            ed.wait_rows(["ab", ""])
            for typed in ("\u00f8", "\u20ac"):
                with self.subTest(typed=typed):
                    ed.type(typed)
                    ed.wait_rows(["Character not in the character set"], first=25)
                    self.assertEqual(ed.row(1), "ab")
                    # No wait: the next key is taken as typed.
                    ed.type("c")
                    ed.wait_rows(["cab"])
                    ed.wait_gone("Character not in the character set")
                    ed.press("<BS>")
                    ed.wait_rows(["ab"])


if __name__ == "__main__":
    main()
