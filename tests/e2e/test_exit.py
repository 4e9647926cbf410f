"""Leaving the editor: Alt+X with nothing changed, the credit line, and the
"Lose Chainges?" question for each changed window."""

import unittest

from tmuxharness import Editor, main

QUESTION = "Lose Chainges?"
CREDIT = "WynVavi 1.2 - thank you for using it"


class Exit(unittest.TestCase):
    def test_alt_x_ends_with_status_0_and_the_credit_line(self):
        with Editor(args=["a.txt"], files={"a.txt": "some text\r\n"}) as ed:
            ed.wait_rows(["some text"])
            ed.press("<Down><M-x>")
            self.assertEqual(ed.exit_status(), 0)
            self.assertEqual(ed.final_screen[0], CREDIT)
            # The screen was given back: nothing of the editor is left on it.
            self.assertFalse(any("some text" in r for r in ed.final_screen))
            self.assertEqual(ed.read("a.txt"), b"some text\r\n")

    def test_two_changed_windows(self):
        with Editor(args=["a.txt"], files={"a.txt": "alpha\r\n"}) as ed:
            ed.wait_rows(["alpha"])
            ed.type("X")
            ed.wait_rows(["Xalpha"])
            ed.press("<F9>")
            ed.wait_text("B  L 1", row=25)
            ed.type("hello")
            ed.wait_rows(["hello"])

            # Window 1 first, whichever window is current: "Save" writes it.
            ed.press("<M-x>")
            ed.wait_text(QUESTION)
            ed.press("<Enter>")
            ed.wait_file("a.txt", b"Xalpha\r\n\x1a")
            # Then window 2: Esc cancels the exit; the next refresh paints
            # over the question and the editor goes on.
            ed.wait_text(QUESTION)
            ed.press("<Esc>")
            ed.wait_gone(QUESTION)
            ed.wait_rows(["hello"])
            self.assertFalse(ed.ended())

            # Again: only window 2 is still changed; "Save" asks for its name.
            ed.press("<M-x>")
            ed.wait_text(QUESTION)
            ed.press("<Enter>")
            ed.wait_text("Filename:", row=25)
            ed.type("b.txt")
            ed.press("<Enter>")
            self.assertEqual(ed.exit_status(), 0)
            self.assertEqual(ed.final_screen[0], CREDIT)
            self.assertEqual(ed.read("b.txt"), b"hello\x1a")
            self.assertEqual(ed.read("a.txt"), b"Xalpha\r\n\x1a")

    def test_exit_at_the_question_drops_the_changes(self):
        with Editor(args=["d.txt"], files={"d.txt": "keep me\r\n"}) as ed:
            ed.wait_rows(["keep me"])
            ed.press("<M-y>")  # delete the line
            ed.wait_rows([""])
            ed.press("<M-x>")
            ed.wait_text(QUESTION)
            ed.press("<Down><Enter>")
            self.assertEqual(ed.exit_status(), 0)
            self.assertEqual(ed.read("d.txt"), b"keep me\r\n")

    def test_exit_from_the_main_menu(self):
        with Editor(args=["m.txt"], files={"m.txt": "menu\r\n"}) as ed:
            ed.wait_rows(["menu"])
            ed.type("+")
            ed.wait_rows(["+menu"])
            ed.press("<S-F10>")
            ed.wait_text("Exit")
            ed.press("<End><Enter>")
            # The same question as for Alt+X; Esc goes on editing.
            ed.wait_text(QUESTION)
            ed.press("<Esc>")
            ed.wait_gone(QUESTION)
            ed.wait_rows(["+menu"])
            self.assertFalse(ed.ended())
            ed.press("<S-F10>")
            ed.wait_text("Exit")
            ed.press("<End><Enter>")
            ed.wait_text(QUESTION)
            ed.press("<Enter>")
            self.assertEqual(ed.exit_status(), 0)
            self.assertEqual(ed.final_screen[0], CREDIT)
            self.assertEqual(ed.read("m.txt"), b"+menu\r\n\x1a")

    def test_save_at_the_question_writes_the_file(self):
        with Editor(args=["c.txt"], files={"c.txt": "one\r\ntwo\r\n"}) as ed:
            ed.wait_rows(["one", "two"])
            ed.press("<End>")
            ed.type("!")
            ed.wait_rows(["one!", "two"])
            ed.press("<M-x>")
            ed.wait_text(QUESTION)
            ed.press("<Enter>")
            self.assertEqual(ed.exit_status(), 0)
            self.assertEqual(ed.read("c.txt"), b"one!\r\ntwo\r\n\x1a")


if __name__ == "__main__":
    main()
