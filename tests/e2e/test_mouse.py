"""The mouse in the real program, the reports sent to the pane as a terminal
sends them: with -o mouse=on tmux is asked for button and drag reports in
the SGR form and told to stop at the end; a click puts the cursor where it
points (also on an 80 x 25 screen in the middle of a larger terminal), the
wheel moves three lines a notch, a drag marks a block that F7 and F8 copy;
with the mouse off the same bytes change nothing."""

import re
import unittest

from tmuxharness import Editor, main

LINES = b"".join(b"line %d\r\n" % i for i in range(1, 101)) + b"\x1a"


def at(line, column):
    """The status line's position fields, as a pattern."""
    return re.compile(r"\bL %d +C %d\b" % (line, column))


class MouseOn(unittest.TestCase):
    def start(self, ed):
        ed.wait_text("Mouse on: hold Shift to select text for the terminal", row=25)

    def wait_at(self, ed, line, column):
        ed.wait(lambda: at(line, column).search(ed.row(25)), "L %d C %d" % (line, column))

    def test_the_terminal_is_asked_and_told_to_stop(self):
        with Editor(args=["-o", "mouse=on", "f.txt"], files={"f.txt": LINES}) as ed:
            self.start(ed)
            ed.wait(lambda: ed.display("#{mouse_button_flag}#{mouse_sgr_flag}") == "11",
                    "button reports in the SGR form asked for")
            ed.press("<M-x>")
            self.assertEqual(ed.exit_status(), 0)
            ed.wait(lambda: ed.display("#{mouse_any_flag}#{mouse_button_flag}#{mouse_sgr_flag}")
                    == "000", "the mouse modes switched off again")

    def test_a_click_and_the_wheel(self):
        with Editor(args=["-o", "mouse=on", "f.txt"], files={"f.txt": LINES}) as ed:
            self.start(ed)
            ed.press("<Press-3-5><Release-3-5>")
            self.wait_at(ed, 5, 3)
            ed.press("<WheelDown-40-10><WheelDown-40-10>")
            self.wait_at(ed, 11, 3)
            ed.press("<WheelUp-40-10>")
            self.wait_at(ed, 8, 3)
            self.assertNotIn("*", ed.row(25)[:40], "nothing was changed")

    def test_clicks_on_an_80_by_25_screen_in_the_middle_of_the_terminal(self):
        # At 100 x 31 the screen stands in columns 11-90 and rows 4-28.
        with Editor(args=["-o", "mouse=on", "-o", "screen=80x25", "f.txt"],
                    files={"f.txt": LINES}, width=100, height=31) as ed:
            ed.wait(lambda: "Mouse on" in ed.row(28), "the message on the screen's row 25")
            ed.press("<Press-13-8><Release-13-8>")
            ed.wait(lambda: at(5, 3).search(ed.row(28)), "L 5 C 3")
            # Left of the screen a click does nothing: x goes where the cursor was.
            ed.press("<Press-5-8><Release-5-8>x")
            ed.wait(lambda: ed.row(8).rstrip() == " " * 10 + "lixne 5", "x typed at C 3")

    def test_a_drag_then_f7_and_f8_copy_the_dragged_text(self):
        with Editor(args=["-o", "mouse=on", "f.txt"], files={"f.txt": LINES}) as ed:
            self.start(ed)
            ed.press("<Press-1-2><Drag-2-2><Drag-4-3><Release-4-3>")
            self.wait_at(ed, 3, 4)
            ed.press("<F7>")
            ed.wait_text("Block copied into paste buffer", row=25)
            ed.press("<C-PgDn><F8><F2>")
            ed.wait_file("f.txt", LINES[:-1] + b"line 2\r\nlin\x1a")
            ed.press("<M-x>")
            self.assertEqual(ed.exit_status(), 0)


class MouseOff(unittest.TestCase):
    def test_the_same_bytes_change_nothing(self):
        with Editor(args=["f.txt"], files={"f.txt": LINES}) as ed:
            ed.wait_text(ed.shown_path("f.txt"), row=25)
            self.assertEqual(ed.display("#{mouse_button_flag}#{mouse_sgr_flag}"), "00")
            ed.press("<Press-3-5><Release-3-5><WheelDown-40-10><WheelDown-40-10>"
                     "<Press-1-2><Drag-4-3><Release-4-3><F7>")
            ed.wait_text("No block defined", row=25)
            ed.press("<Esc>")
            ed.wait_text(ed.shown_path("f.txt"), row=25)
            ed.press("x")
            ed.wait_rows(["xline 1", "line 2"])
            ed.wait(lambda: at(1, 2).search(ed.row(25)), "L 1 C 2")


if __name__ == "__main__":
    main()
