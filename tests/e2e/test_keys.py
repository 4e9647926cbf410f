"""Motion keys, the about line and an unassigned key in the running editor."""

import unittest

from tmuxharness import Editor, main, status_field

NO_FUNCTION = "This key has no function"


def position(ed):
    status = ed.row(25)
    return int(status_field(status, 6, 5)), int(status_field(status, 14, 5))


class Keys(unittest.TestCase):
    def setUp(self):
        # 60 lines: line i holds "line i" and, every fifth line, a long tail.
        lines = []
        for i in range(1, 61):
            text = "line %d" % i
            if i % 5 == 0:
                text += " " + "wide " * 20
            lines.append(text)
        self.ed = Editor(args=["t.txt"], files={"t.txt": "\r\n".join(lines)})
        self.addCleanup(self.ed.close)
        self.ed.wait_text(self.ed.shown_path("t.txt"), row=25)

    def wait_position(self, line, column):
        self.ed.wait(lambda: position(self.ed) == (line, column),
                     "line %d column %d" % (line, column),
                     lambda: "status line at %r" % (position(self.ed),))

    def test_motion_keys(self):
        ed = self.ed
        steps = [
            ("<Right><Right><Right>", 1, 4),
            ("<End>", 1, 7),
            ("<Down>", 2, 7),
            ("<Down><Down><Down>", 5, 7),
            ("<Home>", 5, 1),
            ("<C-Right>", 5, 6),
            ("<C-Right>", 5, 8),
            ("<C-Left>", 5, 6),
            ("<Left>", 5, 5),
            ("<PgDn>", 28, 5),
            ("<PgUp>", 5, 5),
            ("<C-PgDn>", 60, 109),
            ("<C-PgUp>", 1, 1),
            ("<Up>", 1, 1),
        ]
        for keys, line, column in steps:
            with self.subTest(keys=keys):
                ed.press(keys)
                self.wait_position(line, column)
        # The cursor on the screen follows: line 1 column 1 is the top-left cell.
        ed.wait_cursor(1, 1)

    def test_page_down_scrolls_the_view(self):
        ed = self.ed
        ed.press("<PgDn>")
        self.wait_position(24, 1)
        ed.press("<PgDn>")
        self.wait_position(47, 1)
        ed.wait(lambda: any(r.startswith("line 47") for r in ed.screen()[:24]), "line 47 shown")
        row = next(i for i, r in enumerate(ed.screen()[:24], 1) if r.startswith("line 47"))
        ed.wait_cursor(1, row)

    def test_wanted_column_over_a_short_line(self):
        ed = self.ed
        # Line 5 is long: go to its column 30, then down over the short lines.
        ed.press("<Down><Down><Down><Down><End>")
        self.wait_position(5, 108)
        ed.press("<Home>")
        for _ in range(29):
            ed.press("<Right>")
        self.wait_position(5, 30)
        ed.press("<Down>")
        self.wait_position(6, 7)
        ed.press("<Down><Down><Down><Down>")
        self.wait_position(10, 30)

    def test_about_line(self):
        ed = self.ed
        ed.press("<M-z>")
        ed.wait_text("1.2", row=25)
        about = ed.row(25)
        self.assertNotIn("L 1", about)
        self.assertIn("Wyn", about)
        # The text is untouched: the status line comes back unmodified.
        ed.press("<Right>")
        ed.wait_text("L 1", row=25)
        self.assertEqual(status_field(ed.row(25), 20, 1), "")

    def test_unassigned_keys(self):
        ed = self.ed
        for key in ("<M-q>", "<Esc>", "<C-F1>"):
            with self.subTest(key=key):
                ed.press("<Right>")
                ed.wait_text("L 1", row=25)
                ed.press(key)
                ed.wait_text(NO_FUNCTION, row=25)
        ed.wait_rows(["line 1", "line 2"])
        ed.press("<Left>")
        ed.wait_text("L 1", row=25)
        self.assertEqual(status_field(ed.row(25), 20, 1), "")


if __name__ == "__main__":
    main()
