"""The terminal goes away or the editor is told to stop: every changed window
is written to a new emergency file, the originals stay as they were, and the
exit status is 1."""

import os
import signal
import unittest

from tmuxharness import Editor, main


class Hangup(unittest.TestCase):
    def edit_two_windows(self, ed):
        ed.wait_rows(["original text"])
        ed.type("new ")
        ed.wait_rows(["new original text"])
        ed.press("<F9>")
        ed.wait_text("B  L 1", row=25)
        ed.type("scratch")
        ed.press("<Enter>")
        ed.type("pad")
        ed.wait_rows(["scratch", "pad"])
        # Window 3 is left alone: it gets no file.

    def check(self, ed, sig, named_save):
        ed.signal(sig)
        self.assertEqual(ed.exit_status(), 1)
        self.assertEqual(ed.read("orig.txt"), b"original text\r\n")
        self.assertEqual(ed.read(named_save), b"new original text\r\n\x1a")
        self.assertEqual(ed.read("WYN-B.SAV"), b"scratch\r\npad\x1a")
        with self.assertRaises(FileNotFoundError):
            ed.read("WYN-C.SAV")
        with self.assertRaises(FileNotFoundError):
            ed.read("WYN-A.SAV")
        # The names written are reported on the terminal given back.
        shown = "\n".join(ed.final_screen)
        self.assertIn(named_save, shown)
        self.assertIn("WYN-B.SAV", shown)

    def test_sighup(self):
        with Editor(args=["orig.txt"], files={"orig.txt": "original text\r\n"}) as ed:
            self.edit_two_windows(ed)
            self.check(ed, signal.SIGHUP, "orig.txt.SAV")

    def test_sigterm_never_overwrites_an_old_emergency_file(self):
        files = {"orig.txt": "original text\r\n", "orig.txt.SAV": "an older rescue"}
        with Editor(args=["orig.txt"], files=files) as ed:
            self.edit_two_windows(ed)
            self.check(ed, signal.SIGTERM, "orig.txt.SAV.1")
            self.assertEqual(ed.read("orig.txt.SAV"), b"an older rescue")

    def test_nothing_changed_writes_nothing(self):
        with Editor(args=["orig.txt"], files={"orig.txt": "original text\r\n"}) as ed:
            ed.wait_rows(["original text"])
            ed.press("<Down>")
            ed.wait_text("L 2", row=25)
            ed.signal(signal.SIGTERM)
            self.assertEqual(ed.exit_status(), 1)
            self.assertEqual(sorted(n for n in os.listdir(ed.dir) if not n.startswith(".")),
                             ["orig.txt"])

    def test_hangup_while_a_prompt_waits(self):
        with Editor(args=["orig.txt"], files={"orig.txt": "original text\r\n"}) as ed:
            ed.wait_rows(["original text"])
            ed.type("x")
            ed.press("<F4>")  # the find prompt waits for its answer
            ed.wait_text("Find", row=25)
            ed.signal(signal.SIGHUP)
            self.assertEqual(ed.exit_status(), 1)
            self.assertEqual(ed.read("orig.txt.SAV"), b"xoriginal text\r\n\x1a")
            self.assertEqual(ed.read("orig.txt"), b"original text\r\n")


if __name__ == "__main__":
    main()
