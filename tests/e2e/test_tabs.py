"""Tabs in Linux files in the running editor: in a makefile a recipe line's
tab shows as the blank cells to column 9, Enter copies it, the Tab key types
one, and what F2 writes is a makefile that make runs; the same keys in a file
of the editor's own format keep a tab one glyph and indent with spaces."""

import shutil
import subprocess
import unittest

from tmuxharness import Editor, format_letter, glyphs, main


def tab_letter(ed):
    """The status line's T in column 76: the Tab key types a tab."""
    return ed.row(25)[75:76]


def make(ed):
    """make run in the editor's directory: its output."""
    done = subprocess.run([shutil.which("make"), "-s", "-C", ed.dir], capture_output=True,
                          text=True, timeout=60)
    if done.returncode != 0:
        raise AssertionError("make failed: " + done.stderr)
    return done.stdout


class Makefile(unittest.TestCase):
    def setUp(self):
        if shutil.which("make") is None:
            self.skipTest("make is not installed")

    def test_enter_under_a_recipe_line_copies_its_tab_and_make_runs_both(self):
        with Editor(args=["Makefile"], files={"Makefile": b"all:\n\techo hi\n"}) as ed:
            ed.wait_rows(["all:", " " * 8 + "echo hi"])
            self.assertEqual(format_letter(ed), "U")
            self.assertEqual(tab_letter(ed), "T")
            ed.press("<Down><End><Enter>")
            ed.wait_cursor(9, 3)
            ed.wait_text("C 9 ", row=25)
            ed.type("echo bye")
            ed.wait_rows(["all:", " " * 8 + "echo hi", " " * 8 + "echo bye"])
            ed.press("<F2>")
            ed.wait_file("Makefile", b"all:\n\techo hi\n\techo bye\n")
            ed.press("<M-x>")
            self.assertEqual(ed.exit_status(), 0)
            self.assertEqual(make(ed), "hi\nbye\n")

    def test_the_tab_key_types_a_tab_in_a_makefile_without_one(self):
        with Editor(args=["Makefile"], files={"Makefile": b"all:\n"}) as ed:
            ed.wait_rows(["all:"])
            ed.press("<End><Enter><Tab>")
            ed.wait_cursor(9, 2)
            ed.type("@echo tab")
            ed.press("<F2>")
            ed.wait_file("Makefile", b"all:\n\t@echo tab\n")
            ed.press("<M-x>")
            self.assertEqual(ed.exit_status(), 0)
            self.assertEqual(make(ed), "tab\n")


class OwnFormat(unittest.TestCase):
    def test_the_same_keys_in_a_file_of_the_editors_own_format_type_spaces(self):
        own = b"all:\r\n\techo hi\r\n\x1a"
        with Editor(args=["Makefile"], files={"Makefile": own}) as ed:
            # The tab is its glyph in column 1, and Enter under it gives no indentation.
            ed.wait_rows(["all:", glyphs(b"\t") + "echo hi"])
            self.assertEqual(format_letter(ed), " ")
            self.assertEqual(tab_letter(ed), " ")
            ed.press("<Down><End><Enter>")
            ed.wait_cursor(1, 3)
            ed.type("echo bye")
            # Tab aligns with the words of the line above ("hi" in column 7),
            # in spaces: the glyph and "echo" are one word.
            ed.press("<Home><Tab>")
            ed.wait_cursor(7, 3)
            ed.press("<F2>")
            ed.wait_file("Makefile", b"all:\r\n\techo hi\r\n      echo bye\r\n\x1a")


if __name__ == "__main__":
    main()
