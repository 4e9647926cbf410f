"""Undo and redo as a user meets them: a paragraph typed, a line deleted with
Alt+Y, taken back, done again, taken back again and saved; Alt+Backspace from
the terminal as undo; and Alt+L, a motion, leaving nothing to undo."""

import unittest

from tmuxharness import Editor, main, status_field


class Undo(unittest.TestCase):
    def test_delete_line_undo_redo_undo_save(self):
        with Editor(args=["para.txt"]) as ed:
            ed.wait_new_file(ed.shown_path("para.txt"))
            lines = ["The first line of the paragraph,", "the second line of it,", "and the last."]
            ed.type(lines[0])
            ed.press("<Enter>")
            ed.type(lines[1])
            ed.press("<Enter>")
            ed.type(lines[2])
            ed.wait_rows(lines + [""])
            ed.press("<Up><M-y>")
            ed.wait_rows([lines[0], lines[2], ""])
            ed.press("<M-u>")
            ed.wait_rows(lines + [""])
            ed.wait_text("L 2", row=25)
            ed.press("<M-o>")
            ed.wait_rows([lines[0], lines[2], ""])
            ed.press("<M-u>")
            ed.wait_rows(lines + [""])
            ed.press("<F2>")
            ed.wait_file("para.txt", "\r\n".join(lines).encode() + b"\x1a")
            ed.wait(lambda: status_field(ed.row(25), 20, 1) == "", "the modified mark to go")
            # The history stays after the save: undo takes back the last word
            # typed, and the window is changed again.
            ed.press("<M-u>")
            ed.wait_rows(lines[:2] + ["and the ", ""])
            ed.wait(lambda: status_field(ed.row(25), 20, 1) == "*", "the modified mark")
            # Alt+Backspace, as the terminal sends it (ESC DEL), undoes too.
            ed.press("<M-BS>")
            ed.wait_rows(lines[:2] + ["and ", ""])
            ed.press("<M-o><M-o>")
            ed.wait_rows(lines + [""])
            ed.wait(lambda: status_field(ed.row(25), 20, 1) == "", "unmodified at the saved text")
            ed.press("<M-x>")
            self.assertEqual(ed.exit_status(), 0)
            self.assertEqual(ed.read("para.txt"), "\r\n".join(lines).encode() + b"\x1a")

    def test_go_to_line_leaves_nothing_to_undo(self):
        text = "".join("line %d\r\n" % n for n in range(1, 61))
        with Editor(args=["lines.txt"], files={"lines.txt": text}) as ed:
            ed.wait_rows(["line 1", "line 2"])
            ed.press("<M-l>")
            ed.wait_text("Go to line: 1", row=25)
            ed.type("30")
            ed.press("<Enter>")
            ed.wait_text("L 30", row=25)
            ed.wait_text("line 30")
            ed.press("<M-u>")
            ed.wait_text("Nothing to undo", row=25)
            ed.press("<M-o>")
            ed.wait_text("Nothing to redo", row=25)
            ed.press("<Right>")
            ed.wait_text("L 30", row=25)
            self.assertEqual(status_field(ed.row(25), 20, 1), "")
            ed.press("<M-x>")
            self.assertEqual(ed.exit_status(), 0)
            self.assertEqual(ed.read("lines.txt"), text.encode())


if __name__ == "__main__":
    main()
