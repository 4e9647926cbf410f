"""A short editing session typed as a user would, saved with F2 and checked
on disk byte for byte, then loaded again."""

import os
import tempfile
import unittest

from tmuxharness import Editor, main, status_field


class Editing(unittest.TestCase):
    def test_session_saved_with_f2(self):
        with Editor(args=["letter.txt"]) as ed:
            ed.wait_new_file(ed.shown_path("letter.txt"))
            ed.type("Dear Sir,")
            ed.press("<Enter><Enter>")
            ed.type("  thank you for the parcel")
            ed.press("<Enter>")               # the new line takes the indentation
            ed.type("it came on Tuesday")
            ed.wait_rows(["Dear Sir,", "", "  thank you for the parcel", "  it came on Tuesday"])
            ed.press("<BS>" * 7)
            ed.type("Monday.")
            ed.press("<Up><End>")
            ed.type(".")
            ed.press("<C-PgUp><Del><Del><Del><Del>")
            ed.type("Hello")
            expected_rows = ["Hello Sir,", "", "  thank you for the parcel.", "  it came on Monday."]
            ed.wait_rows(expected_rows)
            ed.wait_text("*", row=25)
            self.assertEqual(status_field(ed.row(25), 20, 1), "*")

            ed.press("<F2>")
            expected = b"Hello Sir,\r\n\r\n  thank you for the parcel.\r\n  it came on Monday.\x1a"
            ed.wait_file("letter.txt", expected)
            ed.press("<Right>")
            ed.wait(lambda: status_field(ed.row(25), 20, 1) == "", "the modified mark to go")

            # The line and word commands, then a second save over the first.
            ed.press("<Down><Down><M-y>")      # delete line 3
            ed.press("<C-PgUp><M-w>")            # delete the first word
            ed.wait_rows(["Sir,", "", "  it came on Monday."])
            ed.press("<F2>")
            ed.wait_file("letter.txt", b"Sir,\r\n\r\n  it came on Monday.\x1a")
            ed.press("<M-x>")
            self.assertEqual(ed.exit_status(), 0)

        # Loading it again shows the same text; the final 26 is not part of it.
        with Editor(args=["letter.txt"], files={"letter.txt": b"Sir,\r\n\r\n  it came on Monday.\x1a"}) as ed:
            ed.wait_rows(["Sir,", "", "  it came on Monday.", ""])
            ed.press("<C-PgDn>")
            ed.wait_text("L 3", row=25)
            self.assertEqual(status_field(ed.row(25), 14, 5), "21")
            ed.press("<F2>")
            ed.wait_text(ed.shown_path("letter.txt"), row=25)
            ed.press("<M-x>")
            self.assertEqual(ed.exit_status(), 0)
            self.assertEqual(ed.read("letter.txt"), b"Sir,\r\n\r\n  it came on Monday.\x1a")


class Shell(unittest.TestCase):
    def test_f10_runs_comspec_and_comes_back(self):
        wdir = tempfile.mkdtemp(prefix="wyn-")
        script = os.path.join(wdir, "fake-shell.sh")
        marker = os.path.join(wdir, "marker")
        with open(script, "w") as f:
            f.write("#!/bin/sh\necho \"ran in $(pwd)\" > '%s'\nexit 0\n" % marker)
        os.chmod(script, 0o755)
        with Editor(args=["s.txt"], files={"s.txt": "shell test\r\n"}, wdir=wdir,
                    env={"COMSPEC": script}) as ed:
            ed.wait_rows(["shell test"])
            ed.press("<F10>")
            ed.wait_file("marker", ("ran in %s\n" % ed.dir).encode())
            # The editor takes the terminal back and shows the text again.
            ed.wait_rows(["shell test"])
            ed.wait_text(ed.shown_path("s.txt"), row=25)
            ed.press("<End>")
            ed.type("!")
            ed.wait_rows(["shell test!"])
            ed.press("<F2>")
            ed.wait_file("s.txt", b"shell test!\r\n\x1a")
            ed.press("<M-x>")
            self.assertEqual(ed.exit_status(), 0)


if __name__ == "__main__":
    main()
