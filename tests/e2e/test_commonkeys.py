"""The keys every other program uses, with -o keys=common, in the real
program: typing, Shift+Home selecting, Ctrl+C and Ctrl+V, Ctrl+Z and
Ctrl+Y, Ctrl+S saving and Ctrl+Q leaving; the same keys with the editor's
own keys type their bytes as they always did; and Shift+arrows sent as the
terminal's own bytes in xterm's, rxvt's and kitty's forms."""

import unittest

from tmuxharness import Editor, main


class CommonKeys(unittest.TestCase):
    def test_select_copy_paste_undo_redo_save_and_exit(self):
        with Editor(args=["-o", "keys=common", "c.txt"]) as ed:
            ed.wait_new_file(ed.shown_path("c.txt"))
            ed.type("hello world")
            ed.wait_rows(["hello world"])
            ed.press("<S-Home><C-c>")
            ed.wait_text("Block copied into paste buffer", row=25)
            ed.press("<End><C-v>")
            ed.wait_rows(["hello worldhello world"])
            ed.press("<C-z>")
            ed.wait_rows(["hello world"])
            ed.press("<C-y>")
            ed.wait_rows(["hello worldhello world"])
            ed.press("<C-s>")
            ed.wait_file("c.txt", b"hello worldhello world\x1a")
            ed.press("<C-q>")
            self.assertEqual(ed.exit_status(), 0)
            self.assertEqual(ed.read("c.txt"), b"hello worldhello world\x1a")

    def test_typing_over_a_selection_replaces_it(self):
        with Editor(args=["-o", "keys=common", "r.txt"], files={"r.txt": b"one two three\r\n"}) as ed:
            ed.wait_text(ed.shown_path("r.txt"), row=25)
            ed.press("<C-Right><S-C-Right>")
            ed.press("TWO ")
            ed.wait_rows(["one TWO three"])
            ed.press("<C-s><C-q>")
            self.assertEqual(ed.exit_status(), 0)
            self.assertEqual(ed.read("r.txt"), b"one TWO three\r\n\x1a")

    def test_shift_arrows_in_each_terminals_bytes(self):
        forms = [("xterm", b"\x1b[1;2D"), ("rxvt", b"\x1b[d"), ("kitty keypad", b"\x1b[57417;2u")]
        for name, shift_left in forms:
            with self.subTest(terminal=name):
                with Editor(args=["-o", "keys=common", "s.txt"], files={"s.txt": b"abcd\r\n"}) as ed:
                    ed.wait_text(ed.shown_path("s.txt"), row=25)
                    ed.press("<End>")
                    ed.raw(shift_left + shift_left)
                    ed.press("<C-x>")
                    ed.wait_rows(["ab"])
                    ed.press("<Home><C-v>")
                    ed.wait_rows(["cdab"])


class EditorsOwnKeys(unittest.TestCase):
    def test_the_same_keys_type_their_bytes_as_ever(self):
        with Editor(args=["d.txt"]) as ed:
            ed.wait_new_file(ed.shown_path("d.txt"))
            ed.type("hello world")
            ed.press("<S-Home><C-c><End><C-v><C-z><C-y><C-s><C-q>")
            # ♥ 03, ▬ 16, → 1A, ↓ 19, ‼ 13, ◄ 11, shown as their glyphs.
            ed.wait_rows(["\u2665hello world\u25ac\u2192\u2193\u203c\u25c4"])
            ed.press("<F2>")
            ed.wait_file("d.txt", b"\x03hello world\x16\x1a\x19\x13\x11\x1a")
            ed.press("<M-x>")
            self.assertEqual(ed.exit_status(), 0)


if __name__ == "__main__":
    main()
