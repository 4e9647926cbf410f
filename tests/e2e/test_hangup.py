"""The terminal goes away or the editor is told to stop (or gets any other
signal whose default would end it): every changed window is written to a new
emergency file, the originals stay as they were, and the exit status is 1."""

import os
import signal
import unittest

from tmuxharness import Editor, main, wait_status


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



class DeadlySignals(unittest.TestCase):
    def edit_and_signal(self, ed, sig):
        ed.wait_rows(["original"])
        ed.type("x")
        ed.wait_rows(["xoriginal"])
        ed.signal(sig)
        self.assertEqual(ed.exit_status(), 1)
        self.assertEqual(ed.read("o.txt.SAV"), b"xoriginal\r\n\x1a")
        self.assertEqual(ed.read("o.txt"), b"original\r\n")
        # The terminal was given back: the report stands on the normal screen.
        self.assertIn("changes saved in", "\n".join(ed.final_screen))

    def test_signals_that_would_end_the_editor_save_first(self):
        for sig in (signal.SIGQUIT, signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM,
                    signal.SIGVTALRM, signal.SIGPROF, signal.SIGXCPU, signal.SIGPWR,
                    signal.SIGRTMIN):
            with self.subTest(signal=sig), \
                    Editor(args=["o.txt"], files={"o.txt": "original\r\n"}) as ed:
                self.edit_and_signal(ed, sig)

    def test_sigquit_after_the_shell_escape(self):
        with Editor(args=["o.txt"], files={"o.txt": "original\r\n",
                                           "shell.sh": "#!/bin/sh\necho ran > marker\n"},
                    env={"COMSPEC": "./shell.sh"}) as ed:
            os.chmod(ed.path("shell.sh"), 0o755)
            ed.wait_rows(["original"])
            ed.press("<F10>")
            ed.wait_file("marker", b"ran\n")
            wait_status(ed)
            self.edit_and_signal(ed, signal.SIGQUIT)

if __name__ == "__main__":
    main()
